#pragma once

// Steps that several windows of the program take alike. Each window's
// handlers call them with its own controls (reached through its program-wide
// reference) and its own statements.

#include "app/bind.h"
#include "app/controls.h"
#include "app/form.h"
#include "dbctrls/datasource.h"
#include "dbctrls/dbedit.h"
#include "dbctrls/dbgrid.h"
#include "dbctrls/dbnavigator.h"
#include "localsql/query.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVector>

// A query of the form definition: named, on the alias zapasy, holding the
// lines of its stored statement.
TQuery *newQuery(QObject *owner, const QString &name, const QStringList &lines = {});
// A data source of the form definition, on a dataset or on none yet.
TDataSource *newDataSource(QObject *owner, const QString &name, TDataSet *dataSet = nullptr);

// Closes the query, gives it the one-line statement and opens it, then
// appends the field of every row, first to last, to the combo box's items.
// The combo box raises no change while it is filled.
void fillComboBox(TComboBox *combo, TQuery *query, const QString &statement, const QString &field);

// Closes the query and replaces its statement with the one line given.
void restartStatement(TQuery *query, const QString &base);
// Takes the statement's text, in which every line ends with a line break,
// adds the condition behind it and sets the result back, so that the
// condition becomes the statement's next line.
void appendCondition(TQuery *query, const QString &condition);
// appendCondition with the condition followed by the date text between
// double-quote characters.
void appendDateBound(TQuery *query, const QString &condition, const QString &dateText);

// The group-name statement of the nomenclature and stock windows.
extern const QString groupNamesStatement;

// The selection of the nomenclature and stock windows: the base statement,
// then the group condition with ChooseGroup when the group box is ticked,
// then the name condition with ChooseName when the name box is ticked; the
// query is opened and refreshed.
void applyGoodsSelection(TQuery *query, const QString &base, QCheckBox *group, TComboBox *groupName,
                         QCheckBox *name, QLineEdit *namePart);

// The date range of the purchase and sales statistics: both date texts, the
// base statement, the lower bound when "з" is ticked, the upper bound when
// "по" is ticked; the query is opened and refreshed.
void applyStatisticsRange(TQuery *query, const QString &base, QCheckBox *from, TDateTimePicker *lower,
                          const QString &lowerCondition, QCheckBox *to, TDateTimePicker *upper,
                          const QString &upperCondition);

// ---------------------------------------------------------------- windows built alike
//
// The nomenclature and stock windows, the receipt and sale windows, and the
// purchase and sales statistics windows are built in pairs alike but for
// their statements, columns and a button or two.
// These builders take such a window (its definition's components reached by
// their names) and do the common part; the window adds what is its own.

// Adds the grid's columns, in order.
void addColumns(TDBGrid *grid, const QVector<TColumn> &columns);

// The nomenclature or stock window, whose Query1, DataSource1, Query2 and
// DataSource2 exist: the grid and the flat navigator (first, prior, next,
// last, refresh) on DataSource1, the fixed frame, Query1 active at load,
// FormCreate as the creation handler, and the bindings of the filter
// controls, "Групи товару" and "Вихід".
template <class Form>
void buildGoodsList(Form *f, const QVector<TColumn> &columns)
{
    f->setBorderStyle(TBorderStyle::Single);
    f->setPosition(TPosition::Default);

    f->DBGrid1->SetDataSource(f->DataSource1);
    addColumns(f->DBGrid1, columns);

    f->DBNavigator1->SetDataSource(f->DataSource1);
    f->DBNavigator1->SetFlat(true);
    f->DBNavigator1->SetVisibleButtons(TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext
                                       | TDBNavigator::nbLast | TDBNavigator::nbRefresh);

    f->activeAtLoad([f] { f->Query1->Open(); });
    f->setOnCreate([f] { f->FormCreate(f); });

    app::bind(f->cb_Group, &QCheckBox::clicked, f, &Form::cb_GroupClick);
    app::bind(f->cb_Name, &QCheckBox::clicked, f, &Form::cb_NameClick);
    app::bind(f->ComboBox1, &TComboBox::selected, f, &Form::ComboBox1Select);
    app::bind(f->Edit1, &QLineEdit::textChanged, f, &Form::Edit1Change);
    app::bind(f->butt_Groups, &QPushButton::clicked, f, &Form::butt_GroupsClick);
    app::bind(f->butt_Exit, &QPushButton::clicked, f, &Form::butt_ExitClick);
}

// The receipt or sale window, whose Query1 and DataSource1 (the lines) and
// total query and data source exist: the article number and the total in
// their data-aware edits, the picker at the stored date-time, the grid and
// the flat navigator on DataSource1, the fixed frame, the lines and then the
// total query active at load, FormCreate as the creation handler, and the
// binding of "Вихід".
template <class Form>
void buildDocumentView(Form *f, TQuery *total, TDataSource *totalSource, const QString &totalField,
                       const QVector<TColumn> &columns)
{
    f->DBEdit1->SetDataSource(f->DataSource1);
    f->DBEdit1->SetDataField(QStringLiteral("ID"));
    f->DBEdit2->SetDataSource(totalSource);
    f->DBEdit2->SetDataField(totalField);

    f->DateTimePicker1->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 14, 53)));

    f->DBGrid1->SetDataSource(f->DataSource1);
    addColumns(f->DBGrid1, columns);

    f->DBNavigator1->SetDataSource(f->DataSource1);
    f->DBNavigator1->SetFlat(true);

    f->setBorderStyle(TBorderStyle::Single);
    f->setPosition(TPosition::Default);

    f->activeAtLoad([f] { f->Query1->Open(); });
    f->activeAtLoad([total] { total->Open(); });
    f->setOnCreate([f] { f->FormCreate(f); });

    app::bind(f->butt_Exit, &QPushButton::clicked, f, &Form::butt_ExitClick);
}

// The purchase or sales statistics window: DataSource1 and Query1 (on the
// stored statement, active at load) created in this order, the grid and the
// navigator (first, prior, next, last) on DataSource1, both pickers at the
// stored date-time, the fixed frame, and the bindings of "з", "по" and
// "Вихід".
template <class Form>
void buildStatistics(Form *f, const QStringList &statement, const QVector<TColumn> &columns)
{
    f->DataSource1 = newDataSource(f, QStringLiteral("DataSource1"));
    f->Query1 = newQuery(f, QStringLiteral("Query1"), statement);
    f->DataSource1->SetDataSet(f->Query1);

    f->DBGrid1->SetDataSource(f->DataSource1);
    addColumns(f->DBGrid1, columns);

    f->DBNavigator1->SetDataSource(f->DataSource1);
    f->DBNavigator1->SetVisibleButtons(TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext
                                       | TDBNavigator::nbLast);

    const QDateTime stored(QDate(2008, 6, 7), QTime(16, 44, 23));
    f->DateTimePicker1->setDateTimeValue(stored);
    f->DateTimePicker2->setDateTimeValue(stored);

    f->setBorderStyle(TBorderStyle::Single);
    f->setPosition(TPosition::Default);

    f->activeAtLoad([f] { f->Query1->Open(); });

    app::bind(f->cb_From, &QCheckBox::clicked, f, &Form::cb_FromClick);
    app::bind(f->cb_To, &QCheckBox::clicked, f, &Form::cb_ToClick);
    // DateTimePicker1UserInput and DateTimePicker2UserInput: the pickers do not
    // parse typed text, so they never raise user input.
    app::bind(f->butt_Exit, &QPushButton::clicked, f, &Form::butt_ExitClick);
}
