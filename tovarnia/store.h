#pragma once

#include "app/form.h"
#include "dbctrls/datasource.h"
#include "localsql/query.h"
#include "ui_store.h"

// The goods in stock: one row per receipt line with a remainder, narrowed
// by group and by a part of the name.
class Tf_Store : public TForm, public Ui::Tf_Store {
    Q_OBJECT
public:
    explicit Tf_Store(QWidget *parent = nullptr);

    TQuery *Query1;
    TDataSource *DataSource1;
    TDataSource *DataSource2;
    TQuery *Query2;

    void FormCreate(QObject *Sender);
    void cb_GroupClick(QObject *Sender);
    void cb_NameClick(QObject *Sender);
    void ComboBox1Select(QObject *Sender);
    void Edit1Change(QObject *Sender);
    void butt_GroupsClick(QObject *Sender);
    void butt_GoodsClick(QObject *Sender);
    void butt_ExitClick(QObject *Sender);

private:
    void ApplySelection();
};

extern Tf_Store *f_Store;
