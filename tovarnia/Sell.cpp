#include "Sell.h"

#include "app/bind.h"
#include "data/datasource.h"
#include "localsql/query.h"
#include "store.h"

#include <QSignalBlocker>

Tf_Sell *f_Sell = nullptr;

Tf_Sell::Tf_Sell(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("zapasy"));
    Query1->SQL().Add(QStringLiteral("SELECT Goods.ID, Goods.Name, Goods.Unit,  "));
    Query1->SQL().Add(QStringLiteral(
        "RealizComp.Quantity, RealizComp.PriceRealiz, RealizComp.Quantity*RealizComp.PriceRealiz"));
    Query1->SQL().Add(QStringLiteral("FROM Goods, RealizComp"));
    Query1->SQL().Add(QStringLiteral("WHERE RealizComp.GoodsID=Goods.ID"));
    Query1->SetCachedUpdates(true);

    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query1);

    Query2 = new TQuery(this);
    Query2->setObjectName(QStringLiteral("Query2"));
    Query2->SetDatabaseName(QStringLiteral("zapasy"));
    Query2->SQL().Add(QStringLiteral("SELECT SUM(Quantity*PriceRealiz)"));
    Query2->SQL().Add(QStringLiteral("FROM RealizComp"));

    DataSource2 = new TDataSource(this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DataSource2->SetDataSet(Query2);

    Query3 = new TQuery(this);
    Query3->setObjectName(QStringLiteral("Query3"));
    Query3->SetDatabaseName(QStringLiteral("zapasy"));

    DataSource3 = new TDataSource(this);
    DataSource3->setObjectName(QStringLiteral("DataSource3"));
    DataSource3->SetDataSet(Query3);

    DBEdit1->SetDataSource(DataSource1);
    DBEdit1->SetDataField(QStringLiteral("ID"));
    DBEdit2->SetDataSource(DataSource2);
    DBEdit2->SetDataField(QStringLiteral("SUM OF  Quantity * PriceR"));

    DateTimePicker1->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 14, 53)));

    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->Columns().Add(QStringLiteral("ID"), QStringLiteral("Артикул"));
    DBGrid1->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва товару"));
    DBGrid1->Columns().Add(QStringLiteral("Unit"), QStringLiteral("Облік"));
    DBGrid1->Columns().Add(QStringLiteral("Quantity"), QStringLiteral("Кількість"));
    DBGrid1->Columns().Add(QStringLiteral("PriceRealiz"), QStringLiteral("Ціна"));
    DBGrid1->Columns().Add(QStringLiteral("Quantity * PriceRealiz"), QStringLiteral("Вартість"));

    DBNavigator1->SetDataSource(DataSource1);
    DBNavigator1->SetFlat(true);

    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Default);

    activeAtLoad([this] { Query1->Open(); });
    activeAtLoad([this] { Query2->Open(); });
    setOnCreate([this] { FormCreate(this); });

    app::bind(butt_Store, &QPushButton::clicked, this, &Tf_Sell::butt_StoreClick);
    app::bind(butt_Exit, &QPushButton::clicked, this, &Tf_Sell::butt_ExitClick);
    app::bind(ComboBox1, &TComboBox::selected, this, &Tf_Sell::ComboBox1Select);
    app::bind(CheckBox1, &QCheckBox::clicked, this, &Tf_Sell::CheckBox1Click);
}

void Tf_Sell::FormCreate(QObject *)
{
    const QSignalBlocker blocker(ComboBox1);
    Query3->Close();
    Query3->SQL().Clear();
    Query3->SQL().Add(QStringLiteral("SELECT Name FROM Contragent WHERE ContrType=\"Клієнт\""));
    Query3->Open();
    while (!Query3->Eof()) {
        ComboBox1->appendItem(Query3->FieldByName(QStringLiteral("Name"))->AsString());
        Query3->Next();
    }
}

void Tf_Sell::butt_StoreClick(QObject *)
{
    f_Store->showForm();
}

void Tf_Sell::butt_ExitClick(QObject *)
{
    closeForm();
}

void Tf_Sell::ComboBox1Select(QObject *)
{
    ApplyClientChoice();
}

void Tf_Sell::CheckBox1Click(QObject *)
{
    ApplyClientChoice();
}

// Picking a client filters nothing.
void Tf_Sell::ApplyClientChoice()
{
}
