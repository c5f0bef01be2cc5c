#pragma once

#include "app/form.h"
#include "ui_dates.h"

// Date-range dialog; created with the program and never shown by it.
class Tf_dates : public TForm, public Ui::Tf_dates {
    Q_OBJECT
public:
    explicit Tf_dates(QWidget *parent = nullptr);

    void butt_OKClick(QObject *Sender);
    void butt_CancelClick(QObject *Sender);
};

extern Tf_dates *f_dates;
