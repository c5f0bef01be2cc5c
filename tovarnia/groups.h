#pragma once

#include "app/form.h"
#include "dbctrls/datasource.h"
#include "localsql/query.h"
#include "ui_groups.h"

// The names of the goods groups, read once at start-up.
class Tf_Groups : public TForm, public Ui::Tf_Groups {
    Q_OBJECT
public:
    explicit Tf_Groups(QWidget *parent = nullptr);

    TQuery *Query1;
    TDataSource *DataSource1;

    void Button1Click(QObject *Sender);
};

extern Tf_Groups *f_Groups;
