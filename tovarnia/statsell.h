/*
 * Declares the sales statistics form: a query and data source for the sale lines, plus handlers
 * for the date checkboxes, the date pickers and the buttons.
 */
#pragma once

#include "app/form.h"
#include "ui_statsell.h"

class TDataSource;
class TQuery;

// Sales statistics: every sale line, optionally within a date range.
class Tf_StatSell : public TForm, public Ui::Tf_StatSell {
    Q_OBJECT
public:
    explicit Tf_StatSell(QWidget *parent = nullptr);

    TDataSource *DataSource1;
    TQuery *Query1;

    void cb_FromClick(QObject *Sender);
    void cb_ToClick(QObject *Sender);
    void DateTimePicker1UserInput(QObject *Sender);
    void DateTimePicker2UserInput(QObject *Sender);
    void butt_SellClick(QObject *Sender);
    void butt_ExitClick(QObject *Sender);
    void DBGrid1DblClick(QObject *Sender);

private:
    // Shared by the date checkbox and picker handlers to re-narrow the sale lines.
    void ApplyDateRange();
};

extern Tf_StatSell *f_StatSell;
