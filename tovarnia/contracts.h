/*
 * Declares the contract form: its grid's data source and query, the button and checkbox handlers
 * its constructor binds, and the private steps that check and apply the date bounds.
 */
#pragma once

#include "app/form.h"
#include "ui_contracts.h"

class TDataSource;
class TQuery;

// Contracts with counterparties, narrowed by up to four date bounds.
class Tf_Contracts : public TForm, public Ui::Tf_Contracts {
    Q_OBJECT
public:
    explicit Tf_Contracts(QWidget *parent = nullptr);

    TDataSource *DataSource1;
    TQuery *Query1;

    void butt_ExitClick(QObject *Sender);
    void butt_ContragentsClick(QObject *Sender);
    void cb_From1Click(QObject *Sender);
    void cb_To1Click(QObject *Sender);
    void cb_From2Click(QObject *Sender);
    void cb_To2Click(QObject *Sender);

private:
    void CheckDateRange();
    void ApplyDateRange();
};

extern Tf_Contracts *f_Contracts;
