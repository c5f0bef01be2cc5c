#include "statbuy.h"

#include "app/bind.h"
#include "app/formatsettings.h"
#include "buy.h"
#include "data/datasource.h"
#include "localsql/query.h"

Tf_StatBuy *f_StatBuy = nullptr;

Tf_StatBuy::Tf_StatBuy(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("zapasy"));
    Query1->SQL().Add(QStringLiteral("SELECT Income.ID, Income.Data, Contragent.Name,Goods.Name, "));
    Query1->SQL().Add(QStringLiteral("IncomeComp.QuantityInc,"));
    Query1->SQL().Add(QStringLiteral("IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch"));
    Query1->SQL().Add(QStringLiteral("FROM  Income, IncomeComp, Goods, Contragent"));
    Query1->SQL().Add(QStringLiteral("WHERE Income.ID=IncomeComp.IncomeID "));
    Query1->SQL().Add(QStringLiteral("AND IncomeComp.GoodsID=Goods.ID"));
    Query1->SQL().Add(QStringLiteral("AND Income.ContrID=Contragent.ID"));
    DataSource1->SetDataSet(Query1);

    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->Columns().Add(QStringLiteral("ID"), QStringLiteral("Артикул"));
    DBGrid1->Columns().Add(QStringLiteral("Data"), QStringLiteral("Дата закуп."));
    DBGrid1->Columns().Add(QStringLiteral("Name"), QStringLiteral("Постачальник"));
    DBGrid1->Columns().Add(QStringLiteral("Name_1"), QStringLiteral("Товар"));
    DBGrid1->Columns().Add(QStringLiteral("QuantityInc"), QStringLiteral("Кількість"));
    DBGrid1->Columns().Add(QStringLiteral("PricePurch"), QStringLiteral("Ціна закуп."));
    DBGrid1->Columns().Add(QStringLiteral("QuantityInc * PricePurch"), QStringLiteral("Вартість"));

    DBNavigator1->SetDataSource(DataSource1);
    DBNavigator1->SetVisibleButtons(TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext |
                                    TDBNavigator::nbLast);

    DateTimePicker1->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 44, 23)));
    DateTimePicker2->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 44, 23)));

    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Default);

    activeAtLoad([this] { Query1->Open(); });

    app::bind(DBGrid1, &TDBGrid::cellClick, this, &Tf_StatBuy::DBGrid1CellClick);
    app::bind(cb_From, &QCheckBox::clicked, this, &Tf_StatBuy::cb_FromClick);
    app::bind(cb_To, &QCheckBox::clicked, this, &Tf_StatBuy::cb_ToClick);
    // DateTimePicker1UserInput and DateTimePicker2UserInput: the pickers do not
    // parse typed text, so they never raise user input.
    app::bind(butt_Buy, &QPushButton::clicked, this, &Tf_StatBuy::butt_BuyClick);
    app::bind(butt_Exit, &QPushButton::clicked, this, &Tf_StatBuy::butt_ExitClick);
}

void Tf_StatBuy::ApplyDateRange()
{
    Tf_StatBuy *f = f_StatBuy;
    const QString lower = app::FormatSettings::dateToStr(f->DateTimePicker1->date());
    const QString upper = app::FormatSettings::dateToStr(f->DateTimePicker2->date());
    TQuery *q = f->Query1;
    q->Close();
    q->SQL().Clear();
    q->SQL().Add(QStringLiteral(
        "SELECT I.ID, I.Data, K.Name,G.Name, C.QuantityInc, C.PricePurch, C.QuantityInc*C.PricePurch "
        "FROM  Income I, IncomeComp C, Goods G, Contragent K "
        "WHERE I.ID=C.IncomeID AND C.GoodsID=G.ID AND I.ContrID=K.ID"));
    if (f->cb_From->isChecked())
        q->SQL().SetText(q->SQL().Text() + QStringLiteral(" AND I.Data>=\"") + lower + QLatin1Char('"'));
    if (f->cb_To->isChecked())
        q->SQL().SetText(q->SQL().Text() + QStringLiteral(" AND I.Data<=\"") + upper + QLatin1Char('"'));
    q->Open();
    q->Refresh();
}

void Tf_StatBuy::cb_FromClick(QObject *) { ApplyDateRange(); }
void Tf_StatBuy::cb_ToClick(QObject *) { ApplyDateRange(); }
void Tf_StatBuy::DateTimePicker1UserInput(QObject *) { ApplyDateRange(); }
void Tf_StatBuy::DateTimePicker2UserInput(QObject *) { ApplyDateRange(); }
void Tf_StatBuy::butt_BuyClick(QObject *) { f_Buy->showForm(); }
void Tf_StatBuy::butt_ExitClick(QObject *) { closeForm(); }
void Tf_StatBuy::DBGrid1CellClick(QObject *) {}
