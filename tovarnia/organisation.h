#pragma once

#include "app/form.h"

class Tf_organisation : public TForm {
    Q_OBJECT
public:
    explicit Tf_organisation(QWidget *parent = nullptr);
};

extern Tf_organisation *f_organisation;
