#pragma once

#include "app/form.h"

class Tf_Buy : public TForm {
    Q_OBJECT
public:
    explicit Tf_Buy(QWidget *parent = nullptr);
};

extern Tf_Buy *f_Buy;
