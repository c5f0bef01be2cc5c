#pragma once

#include "app/form.h"

class Tf_About : public TForm {
    Q_OBJECT
public:
    explicit Tf_About(QWidget *parent = nullptr);
};

extern Tf_About *f_About;
