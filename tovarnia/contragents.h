#pragma once

#include "app/form.h"

class Tf_Contragents : public TForm {
    Q_OBJECT
public:
    explicit Tf_Contragents(QWidget *parent = nullptr);
};

extern Tf_Contragents *f_Contragents;
