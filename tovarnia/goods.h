#pragma once

#include "app/form.h"
#include "dbctrls/datasource.h"
#include "localsql/query.h"
#include "ui_goods.h"

// The nomenclature: every goods item with its group, unit and prices,
// narrowed by group and by a part of the name.
class Tf_Goods : public TForm, public Ui::Tf_Goods {
    Q_OBJECT
public:
    explicit Tf_Goods(QWidget *parent = nullptr);

    TDataSource *DataSource1;
    TQuery *Query1;
    TQuery *Query2;
    TDataSource *DataSource2;

    void FormCreate(QObject *Sender);
    void cb_GroupClick(QObject *Sender);
    void cb_NameClick(QObject *Sender);
    void ComboBox1Select(QObject *Sender);
    void Edit1Change(QObject *Sender);
    void butt_GroupsClick(QObject *Sender);
    void butt_AvailGoodsClick(QObject *Sender);
    void butt_ExitClick(QObject *Sender);

private:
    void ApplySelection();
};

extern Tf_Goods *f_Goods;
