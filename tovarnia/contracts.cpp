/*
 * Lists contracts with their counterparty names, narrowed by up to four optional date bounds:
 * cb_From1 and cb_To1 bound the start date Data1, cb_From2 and cb_To2 bound the end date Data2.
 * Each checkbox click runs ApplyDateRange, which first calls CheckDateRange to compare the chosen
 * start and end values, warning and resetting all four pickers to today when the start is later.
 * It then rebuilds Query1 with one condition per checked box and reopens it. Both steps reach the
 * form through f_Contracts rather than this.
 */
#include "contracts.h"

#include "core/formatsettings.h"
#include "app/messages.h"
#include "contragents.h"
#include "formsteps.h"

Tf_Contracts *f_Contracts = nullptr;

namespace {
// The empty date-time value (day 0): an absent bound.
const QDateTime zeroDateTime(QDate(1899, 12, 30), QTime(0, 0));

// Date-times compared as the calendar date and clock time they show.
bool later(const QDateTime &a, const QDateTime &b)
{
    // Compares the dates first and the times only on equal dates; for example, 2008-06-07 18:00
    // against 2008-06-07 09:00 gives true, and equal values give false.
    return a.date() != b.date() ? a.date() > b.date() : a.time() > b.time();
}
} // namespace

Tf_Contracts::Tf_Contracts(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    DataSource1 = newDataSource(this, QStringLiteral("DataSource1"));
    Query1 = newQuery(this, QStringLiteral("Query1"),
                      {QStringLiteral("SELECT Contract.NContr, Contragent.Name, Contract.Data1, Contract.Data2, "
                                      "Contract.Info"),
                       QStringLiteral("FROM Contragent, Contract"), QStringLiteral("WHERE Contract.ContrID=Contragent.ID")});
    DataSource1->SetDataSet(Query1);

    DBGrid1->SetDataSource(DataSource1);
    addColumns(DBGrid1, {{QStringLiteral("NContr"), QStringLiteral("№ контр.")},
                         {QStringLiteral("Name"), QStringLiteral("Назва/Ім'я")},
                         {QStringLiteral("Data1"), QStringLiteral("Поч. дії договору")},
                         {QStringLiteral("Data2"), QStringLiteral("Кін. дії договору")},
                         {QStringLiteral("Info"), QStringLiteral("Додаткова інформація")}});

    DBNavigator1->SetDataSource(DataSource1);

    // All four pickers start at the same value, so the first check compares equal values and
    // raises no warning.
    const QDateTime stored(QDate(2008, 6, 7), QTime(18, 24, 38));
    for (TDateTimePicker *picker : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4})
        picker->setDateTimeValue(stored);

    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Default);

    // The unfiltered contract list is opened when the form loads.
    activeAtLoad([this] { Query1->Open(); });

    app::bind(butt_Exit, &QPushButton::clicked, this, &Tf_Contracts::butt_ExitClick);
    app::bind(butt_Contragents, &QPushButton::clicked, this, &Tf_Contracts::butt_ContragentsClick);
    app::bind(cb_From1, &QCheckBox::clicked, this, &Tf_Contracts::cb_From1Click);
    app::bind(cb_To1, &QCheckBox::clicked, this, &Tf_Contracts::cb_To1Click);
    app::bind(cb_From2, &QCheckBox::clicked, this, &Tf_Contracts::cb_From2Click);
    app::bind(cb_To2, &QCheckBox::clicked, this, &Tf_Contracts::cb_To2Click);
}

void Tf_Contracts::CheckDateRange()
{
    Tf_Contracts *f = f_Contracts;
    QDateTime s = zeroDateTime;
    QDateTime e = zeroDateTime;

    const QDateTime v1 = f->DateTimePicker1->dateTimeValue();
    const QDateTime v2 = f->DateTimePicker2->dateTimeValue();
    // With both start-date boxes checked, s takes the later of the two picker values; with one
    // checked, that picker's value; with neither, s stays zero.
    if (f->cb_From1->isChecked() && f->cb_To1->isChecked())
        s = later(v1, v2) ? v1 : v2;
    else if (f->cb_From1->isChecked())
        s = v1;
    else if (f->cb_To1->isChecked())
        s = v2;

    const QDateTime v3 = f->DateTimePicker3->dateTimeValue();
    const QDateTime v4 = f->DateTimePicker4->dateTimeValue();
    // With both end-date boxes checked, e takes the earlier of the two picker values.
    if (f->cb_From2->isChecked() && f->cb_To2->isChecked())
        e = later(v3, v4) ? v4 : v3;
    else if (f->cb_From2->isChecked())
        e = v3;
    else if (f->cb_To2->isChecked())
        e = v4;

    // A zero value means that column has no bound, so there is nothing to compare; for example,
    // with only cb_From1 checked, e stays zero and the check returns.
    if (s == zeroDateTime || e == zeroDateTime)
        return;
    // Equal start and end values pass.
    if (!later(s, e))
        return;

    app::messages().warning(QStringLiteral("Товарня"),
                            QStringLiteral("Дата початку дії не повинна бути пізнішою за дату закінчення дії договору!"));

    // The boxes stay checked, so the query built next uses today's date for every checked bound.
    const QDate today = QDate::currentDate();
    f->DateTimePicker1->setDateOnly(today);
    f->DateTimePicker2->setDateOnly(today);
    f->DateTimePicker3->setDateOnly(today);
    f->DateTimePicker4->setDateOnly(today);
}

void Tf_Contracts::ApplyDateRange()
{
    // The check runs before the pickers are read, so any reset dates already apply to this query.
    CheckDateRange();

    Tf_Contracts *f = f_Contracts;
    const QString d1 = app::FormatSettings::dateToStr(f->DateTimePicker1->date());
    const QString d2 = app::FormatSettings::dateToStr(f->DateTimePicker2->date());
    const QString d3 = app::FormatSettings::dateToStr(f->DateTimePicker3->date());
    const QString d4 = app::FormatSettings::dateToStr(f->DateTimePicker4->date());

    TQuery *q = f->Query1;
    // The statement is reset to the plain join and then extended; for example, with cb_From1 and
    // cb_To2 checked it ends with AND Contract.Data1>= followed by the first date and AND
    // Contract.Data2<= followed by the fourth.
    restartStatement(q, QStringLiteral("SELECT Contract.NContr, Contragent.Name, Contract.Data1, Contract.Data2, "
                                       "Contract.Info FROM Contragent, Contract WHERE Contract.ContrID=Contragent.ID"));
    if (f->cb_From1->isChecked())
        appendDateBound(q, QStringLiteral(" AND Contract.Data1>="), d1);
    if (f->cb_To1->isChecked())
        appendDateBound(q, QStringLiteral(" AND Contract.Data1<="), d2);
    if (f->cb_From2->isChecked())
        appendDateBound(q, QStringLiteral(" AND Contract.Data2>="), d3);
    if (f->cb_To2->isChecked())
        appendDateBound(q, QStringLiteral(" AND Contract.Data2<="), d4);
    q->Open();
    q->Refresh();
}

void Tf_Contracts::butt_ExitClick(QObject *) { closeForm(); }
void Tf_Contracts::butt_ContragentsClick(QObject *) { f_Contragents->showForm(); }
void Tf_Contracts::cb_From1Click(QObject *) { ApplyDateRange(); }
void Tf_Contracts::cb_To1Click(QObject *) { ApplyDateRange(); }
void Tf_Contracts::cb_From2Click(QObject *) { ApplyDateRange(); }
void Tf_Contracts::cb_To2Click(QObject *) { ApplyDateRange(); }
