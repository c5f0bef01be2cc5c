#pragma once

#include "app/form.h"
#include "ui_buy.h"

class TDataSource;
class TQuery;

// Goods receipt view: every receipt line with its value, and the grand total.
class Tf_Buy : public TForm, public Ui::Tf_Buy {
    Q_OBJECT
public:
    explicit Tf_Buy(QWidget *parent = nullptr);

    TQuery *Query1;            // the lines
    TDataSource *DataSource1;
    TQuery *Query2;            // supplier names for ComboBox1
    TDataSource *DataSource2;
    TQuery *Query3;            // the grand total
    TDataSource *DataSource3;

    void FormCreate(QObject *Sender);
    void butt_GoodsClick(QObject *Sender);
    void butt_ExitClick(QObject *Sender);
};

extern Tf_Buy *f_Buy;
