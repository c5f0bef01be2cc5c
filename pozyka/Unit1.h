#pragma once

#include "app/form.h"

class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
};

extern TForm1 *Form1;
