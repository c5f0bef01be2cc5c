#pragma once

#include "app/form.h"

class Tf_Goods : public TForm {
    Q_OBJECT
public:
    explicit Tf_Goods(QWidget *parent = nullptr);
};

extern Tf_Goods *f_Goods;
