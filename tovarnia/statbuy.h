/*
 * Declares the purchase-statistics window. DataSource1 and Query1 are only forward-declared here;
 * buildStatistics creates them in the constructor, so they are set only once construction ends.
 */
#pragma once

#include "app/form.h"
#include "ui_statbuy.h"

class TDataSource;
class TQuery;

// Purchase statistics: every receipt line, optionally within a date range.
class Tf_StatBuy : public TForm, public Ui::Tf_StatBuy {
    Q_OBJECT
public:
    explicit Tf_StatBuy(QWidget *parent = nullptr);

    TDataSource *DataSource1;
    TQuery *Query1;

    void cb_FromClick(QObject *Sender);
    void cb_ToClick(QObject *Sender);
    void DateTimePicker1UserInput(QObject *Sender);
    void DateTimePicker2UserInput(QObject *Sender);
    void butt_BuyClick(QObject *Sender);
    void butt_ExitClick(QObject *Sender);
    void DBGrid1CellClick(QObject *Column);

private:
    void ApplyDateRange();
};

extern Tf_StatBuy *f_StatBuy;
