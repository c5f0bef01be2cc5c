#pragma once

#include "app/form.h"

class Tf_Contracts : public TForm {
    Q_OBJECT
public:
    explicit Tf_Contracts(QWidget *parent = nullptr);
};

extern Tf_Contracts *f_Contracts;
