#include "statsell.h"

#include "app/bind.h"
#include "app/formatsettings.h"
#include "Sell.h"
#include "data/datasource.h"
#include "localsql/query.h"

Tf_StatSell *f_StatSell = nullptr;

Tf_StatSell::Tf_StatSell(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("zapasy"));
    Query1->SQL().Add(QStringLiteral("SELECT Realiz.ID, Realiz.Data, Contragent.Name, Goods.Name, "));
    Query1->SQL().Add(QStringLiteral("RealizComp.Quantity,"));
    Query1->SQL().Add(QStringLiteral("RealizComp.PriceRealiz, RealizComp.Quantity*RealizComp.PriceRealiz"));
    Query1->SQL().Add(QStringLiteral("FROM  Realiz, RealizComp, Goods, Contragent"));
    Query1->SQL().Add(QStringLiteral("WHERE Realiz.ID=RealizComp.RealizID "));
    Query1->SQL().Add(QStringLiteral("AND RealizComp.GoodsID=Goods.ID"));
    Query1->SQL().Add(QStringLiteral("AND Realiz.ContrID=Contragent.ID"));
    Query1->SQL().Add(QStringLiteral("ORDER BY Realiz.ID"));
    DataSource1->SetDataSet(Query1);

    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->Columns().Add(QStringLiteral("ID"), QStringLiteral("Артикул"));
    DBGrid1->Columns().Add(QStringLiteral("Data"), QStringLiteral("Дата прод."));
    DBGrid1->Columns().Add(QStringLiteral("Name"), QStringLiteral("Клієнт"));
    DBGrid1->Columns().Add(QStringLiteral("Name_1"), QStringLiteral("Товар"));
    DBGrid1->Columns().Add(QStringLiteral("Quantity"), QStringLiteral("Кількість"));
    DBGrid1->Columns().Add(QStringLiteral("PriceRealiz"), QStringLiteral("Ціна"));
    DBGrid1->Columns().Add(QStringLiteral("Quantity * PriceRealiz"), QStringLiteral("Вартість"));

    DBNavigator1->SetDataSource(DataSource1);
    DBNavigator1->SetVisibleButtons(TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext |
                                    TDBNavigator::nbLast);

    DateTimePicker1->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 44, 23)));
    DateTimePicker2->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 44, 23)));

    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Default);

    activeAtLoad([this] { Query1->Open(); });

    app::bind(DBGrid1, &TDBGrid::dblClick, this, &Tf_StatSell::DBGrid1DblClick);
    app::bind(cb_From, &QCheckBox::clicked, this, &Tf_StatSell::cb_FromClick);
    app::bind(cb_To, &QCheckBox::clicked, this, &Tf_StatSell::cb_ToClick);
    // DateTimePicker1UserInput and DateTimePicker2UserInput: the pickers do not
    // parse typed text, so they never raise user input.
    app::bind(butt_Sell, &QPushButton::clicked, this, &Tf_StatSell::butt_SellClick);
    app::bind(butt_Exit, &QPushButton::clicked, this, &Tf_StatSell::butt_ExitClick);
}

void Tf_StatSell::ApplyDateRange()
{
    Tf_StatSell *f = f_StatSell;
    const QString lower = app::FormatSettings::dateToStr(f->DateTimePicker1->date());
    const QString upper = app::FormatSettings::dateToStr(f->DateTimePicker2->date());
    TQuery *q = f->Query1;
    q->Close();
    q->SQL().Clear();
    q->SQL().Add(QStringLiteral(
        "SELECT R.ID, R.Data, K.Name,G.Name, C.Quantity, C.PriceRealiz, C.Quantity*C.PriceRealiz "
        "FROM  Realiz R, RealizComp C, Goods G, Contragent K "
        "WHERE R.ID=C.RealizID AND C.GoodsID=G.ID AND R.ContrID=K.ID"));
    if (f->cb_From->isChecked())
        q->SQL().SetText(q->SQL().Text() + QStringLiteral(" AND R.Data>=\"") + lower + QLatin1Char('"'));
    if (f->cb_To->isChecked())
        q->SQL().SetText(q->SQL().Text() + QStringLiteral(" AND R.Data<=\"") + upper + QLatin1Char('"'));
    q->Open();
    q->Refresh();
}

void Tf_StatSell::cb_FromClick(QObject *) { ApplyDateRange(); }
void Tf_StatSell::cb_ToClick(QObject *) { ApplyDateRange(); }
void Tf_StatSell::DateTimePicker1UserInput(QObject *) { ApplyDateRange(); }
void Tf_StatSell::DateTimePicker2UserInput(QObject *) { ApplyDateRange(); }
void Tf_StatSell::butt_SellClick(QObject *) { f_Sell->showForm(); }
void Tf_StatSell::butt_ExitClick(QObject *) { closeForm(); }
void Tf_StatSell::DBGrid1DblClick(QObject *) {}
