#pragma once

#include "app/form.h"

class Tf_Store : public TForm {
    Q_OBJECT
public:
    explicit Tf_Store(QWidget *parent = nullptr);
};

extern Tf_Store *f_Store;
