#pragma once

#include "app/form.h"

#include "ui_Unit3.h"

// An empty form, created at start-up and never shown.
class TForm3 : public TForm, public Ui::TForm3 {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
};

extern TForm3 *Form3;
