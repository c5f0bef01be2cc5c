#pragma once

#include "app/form.h"

class Tf_Sell : public TForm {
    Q_OBJECT
public:
    explicit Tf_Sell(QWidget *parent = nullptr);
};

extern Tf_Sell *f_Sell;
