/*
 * Declares the about box form and its OK button handler.
 */
#pragma once

#include "app/form.h"
#include "ui_about.h"

class Tf_About : public TForm, public Ui::Tf_About {
    Q_OBJECT
public:
    explicit Tf_About(QWidget *parent = nullptr);

    void butt_OKClick(QObject *Sender);
};

extern Tf_About *f_About;
