#include "buy.h"

#include "app/bind.h"
#include "data/datasource.h"
#include "goods.h"
#include "localsql/query.h"

#include <QSignalBlocker>

Tf_Buy *f_Buy = nullptr;

Tf_Buy::Tf_Buy(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("zapasy"));
    Query1->SQL().Add(QStringLiteral("SELECT Goods.ID, Goods.Name, Goods.Unit,  "));
    Query1->SQL().Add(QStringLiteral(
        "IncomeComp.QuantityInc, IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch"));
    Query1->SQL().Add(QStringLiteral("FROM Goods, IncomeComp"));
    Query1->SQL().Add(QStringLiteral("WHERE IncomeComp.GoodsID=Goods.ID"));

    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query1);

    Query2 = new TQuery(this);
    Query2->setObjectName(QStringLiteral("Query2"));
    Query2->SetDatabaseName(QStringLiteral("zapasy"));

    DataSource2 = new TDataSource(this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DataSource2->SetDataSet(Query2);

    Query3 = new TQuery(this);
    Query3->setObjectName(QStringLiteral("Query3"));
    Query3->SetDatabaseName(QStringLiteral("zapasy"));
    Query3->SQL().Add(QStringLiteral("SELECT SUM(QuantityInc*PricePurch)"));
    Query3->SQL().Add(QStringLiteral("FROM IncomeComp"));

    DataSource3 = new TDataSource(this);
    DataSource3->setObjectName(QStringLiteral("DataSource3"));
    DataSource3->SetDataSet(Query3);

    DBEdit1->SetDataSource(DataSource1);
    DBEdit1->SetDataField(QStringLiteral("ID"));
    DBEdit2->SetDataSource(DataSource3);
    DBEdit2->SetDataField(QStringLiteral("SUM OF  QuantityInc * Pri"));

    DateTimePicker1->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 14, 53)));

    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->Columns().Add(QStringLiteral("ID"), QStringLiteral("Артикул"));
    DBGrid1->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва"));
    DBGrid1->Columns().Add(QStringLiteral("Unit"), QStringLiteral("Облік"));
    DBGrid1->Columns().Add(QStringLiteral("QuantityInc"), QStringLiteral("Кількість"));
    DBGrid1->Columns().Add(QStringLiteral("PricePurch"), QStringLiteral("Ціна"));
    DBGrid1->Columns().Add(QStringLiteral("QuantityInc * PricePurch"), QStringLiteral("Вартість"));

    DBNavigator1->SetDataSource(DataSource1);
    DBNavigator1->SetFlat(true);

    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Default);

    activeAtLoad([this] { Query1->Open(); });
    activeAtLoad([this] { Query3->Open(); });
    setOnCreate([this] { FormCreate(this); });

    app::bind(butt_Goods, &QPushButton::clicked, this, &Tf_Buy::butt_GoodsClick);
    app::bind(butt_Exit, &QPushButton::clicked, this, &Tf_Buy::butt_ExitClick);
}

void Tf_Buy::FormCreate(QObject *)
{
    const QSignalBlocker blocker(ComboBox1);
    Query2->Close();
    Query2->SQL().Clear();
    Query2->SQL().Add(QStringLiteral("SELECT Name FROM Contragent WHERE ContrType=\"Постач\""));
    Query2->Open();
    while (!Query2->Eof()) {
        ComboBox1->appendItem(Query2->FieldByName(QStringLiteral("Name"))->AsString());
        Query2->Next();
    }
}

void Tf_Buy::butt_GoodsClick(QObject *)
{
    f_Goods->showForm();
}

void Tf_Buy::butt_ExitClick(QObject *)
{
    closeForm();
}
