#pragma once

#include "app/form.h"

class Tf_dates : public TForm {
    Q_OBJECT
public:
    explicit Tf_dates(QWidget *parent = nullptr);
};

extern Tf_dates *f_dates;
