#pragma once

#include "app/form.h"
#include "ui_Sell.h"

class TDataSource;
class TQuery;

// Goods sale view: every sale line with its value, and the grand total.
class Tf_Sell : public TForm, public Ui::Tf_Sell {
    Q_OBJECT
public:
    explicit Tf_Sell(QWidget *parent = nullptr);

    TQuery *Query1;            // the lines
    TDataSource *DataSource1;
    TQuery *Query2;            // the grand total
    TDataSource *DataSource2;
    TQuery *Query3;            // client names for ComboBox1
    TDataSource *DataSource3;

    void FormCreate(QObject *Sender);
    void butt_StoreClick(QObject *Sender);
    void butt_ExitClick(QObject *Sender);
    void ComboBox1Select(QObject *Sender);
    void CheckBox1Click(QObject *Sender);

private:
    void ApplyClientChoice();
};

extern Tf_Sell *f_Sell;
