#pragma once

#include "app/form.h"

class Tf_Groups : public TForm {
    Q_OBJECT
public:
    explicit Tf_Groups(QWidget *parent = nullptr);
};

extern Tf_Groups *f_Groups;
