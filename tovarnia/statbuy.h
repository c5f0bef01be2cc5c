#pragma once

#include "app/form.h"

class Tf_StatBuy : public TForm {
    Q_OBJECT
public:
    explicit Tf_StatBuy(QWidget *parent = nullptr);
};

extern Tf_StatBuy *f_StatBuy;
