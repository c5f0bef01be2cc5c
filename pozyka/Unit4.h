#pragma once

#include "app/form.h"

#include "ui_Unit4.h"

// The exchange-rate window: three rates with fixed initial texts.
class TForm4 : public TForm, public Ui::TForm4 {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
};

extern TForm4 *Form4;
