#pragma once

#include "app/form.h"

class Tf_StatSell : public TForm {
    Q_OBJECT
public:
    explicit Tf_StatSell(QWidget *parent = nullptr);
};

extern Tf_StatSell *f_StatSell;
