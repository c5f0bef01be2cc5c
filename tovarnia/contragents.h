#pragma once

#include "app/controls.h"
#include "app/form.h"
#include "dbctrls/datasource.h"
#include "localsql/query.h"
#include "ui_contragents.h"

// The counterparties, suppliers and clients, edited in place in a live grid
// and narrowed by kind and by legal form.
class Tf_Contragents : public TForm, public Ui::Tf_Contragents {
    Q_OBJECT
public:
    explicit Tf_Contragents(QWidget *parent = nullptr);

    TDataSource *DataSource1;
    TQuery *Query1;

    void FormCreate(QObject *Sender);
    void RadioGroup1Click(QObject *Sender);
    void RadioGroup2Click(QObject *Sender);
    void butt_ExitClick(QObject *Sender);
};

extern Tf_Contragents *f_Contragents;
