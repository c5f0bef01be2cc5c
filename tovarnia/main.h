#pragma once

#include "app/form.h"

class TMainForm : public TForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
};

extern TMainForm *MainForm;
