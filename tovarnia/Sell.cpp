/*
 * Sale form. Query1 joins each RealizComp line with its Goods row and computes quantity times
 * price, Query2 sums that product over every RealizComp row, and Query3 lists client names for
 * ComboBox1. The constructor builds the queries, the document view over the total and the
 * bindings; FormCreate fills the combo. Choosing a client or clicking CheckBox1 both go to
 * ApplyClientChoice, which leaves both queries as they are.
 */
#include "Sell.h"

#include "formsteps.h"
#include "store.h"

Tf_Sell *f_Sell = nullptr;

Tf_Sell::Tf_Sell(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    Query1 = newQuery(this, QStringLiteral("Query1"),
                      {QStringLiteral("SELECT Goods.ID, Goods.Name, Goods.Unit,  "),
                       QStringLiteral("RealizComp.Quantity, RealizComp.PriceRealiz, "
                                      "RealizComp.Quantity*RealizComp.PriceRealiz"),
                       QStringLiteral("FROM Goods, RealizComp"), QStringLiteral("WHERE RealizComp.GoodsID=Goods.ID")});
    Query1->SetCachedUpdates(true);
    DataSource1 = newDataSource(this, QStringLiteral("DataSource1"), Query1);
    Query2 = newQuery(this, QStringLiteral("Query2"),
                      {QStringLiteral("SELECT SUM(Quantity*PriceRealiz)"), QStringLiteral("FROM RealizComp")});
    DataSource2 = newDataSource(this, QStringLiteral("DataSource2"), Query2);
    Query3 = newQuery(this, QStringLiteral("Query3"));
    DataSource3 = newDataSource(this, QStringLiteral("DataSource3"), Query3);

    // Each pair maps a field name to its column header; the last key names the computed value
    // column by its expression, and the text before the pairs labels the total.
    buildDocumentView(this, Query2, DataSource2, QStringLiteral("SUM OF  Quantity * PriceR"),
                      {{QStringLiteral("ID"), QStringLiteral("Артикул")},
                       {QStringLiteral("Name"), QStringLiteral("Назва товару")},
                       {QStringLiteral("Unit"), QStringLiteral("Облік")},
                       {QStringLiteral("Quantity"), QStringLiteral("Кількість")},
                       {QStringLiteral("PriceRealiz"), QStringLiteral("Ціна")},
                       {QStringLiteral("Quantity * PriceRealiz"), QStringLiteral("Вартість")}});
    app::bind(butt_Store, &QPushButton::clicked, this, &Tf_Sell::butt_StoreClick);
    app::bind(ComboBox1, &TComboBox::selected, this, &Tf_Sell::ComboBox1Select);
    app::bind(CheckBox1, &QCheckBox::clicked, this, &Tf_Sell::CheckBox1Click);
}

void Tf_Sell::FormCreate(QObject *)
{
    // Fills the combo from the Name field of every row whose ContrType is the client value.
    fillComboBox(ComboBox1, Query3, QStringLiteral("SELECT Name FROM Contragent WHERE ContrType=\"Клієнт\""),
                 QStringLiteral("Name"));
}

void Tf_Sell::butt_StoreClick(QObject *)
{
    // Opens the shared store form through its global pointer.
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
