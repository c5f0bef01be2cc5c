#pragma once

#include "app/form.h"
#include "ui_organisation.h"

// The shop's own requisites: six fixed texts in read-only edits.
class Tf_organisation : public TForm, public Ui::Tf_organisation {
    Q_OBJECT
public:
    explicit Tf_organisation(QWidget *parent = nullptr);

    void butt_CancelClick(QObject *Sender);
};

extern Tf_organisation *f_organisation;
