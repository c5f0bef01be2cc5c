/*
 * Receipt form. Query1 joins each IncomeComp line with its Goods row and computes quantity times
 * purchase price, Query3 sums that product over every IncomeComp row, and Query2 lists supplier
 * names for ComboBox1. The constructor builds the queries, the document view over the total and
 * the Goods button binding; FormCreate fills the combo.
 */
#include "buy.h"

#include "formsteps.h"
#include "goods.h"

Tf_Buy *f_Buy = nullptr;

Tf_Buy::Tf_Buy(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    Query1 = newQuery(this, QStringLiteral("Query1"),
                      {QStringLiteral("SELECT Goods.ID, Goods.Name, Goods.Unit,  "),
                       QStringLiteral("IncomeComp.QuantityInc, IncomeComp.PricePurch, "
                                      "IncomeComp.QuantityInc*IncomeComp.PricePurch"),
                       QStringLiteral("FROM Goods, IncomeComp"), QStringLiteral("WHERE IncomeComp.GoodsID=Goods.ID")});
    DataSource1 = newDataSource(this, QStringLiteral("DataSource1"), Query1);
    Query2 = newQuery(this, QStringLiteral("Query2"));
    DataSource2 = newDataSource(this, QStringLiteral("DataSource2"), Query2);
    Query3 = newQuery(this, QStringLiteral("Query3"),
                      {QStringLiteral("SELECT SUM(QuantityInc*PricePurch)"), QStringLiteral("FROM IncomeComp")});
    DataSource3 = newDataSource(this, QStringLiteral("DataSource3"), Query3);

    // Each pair maps a field name to its column header; the last key names the computed value
    // column by its expression.
    buildDocumentView(this, Query3, DataSource3, QStringLiteral("SUM OF  QuantityInc * Pri"),
                      {{QStringLiteral("ID"), QStringLiteral("Артикул")},
                       {QStringLiteral("Name"), QStringLiteral("Назва")},
                       {QStringLiteral("Unit"), QStringLiteral("Облік")},
                       {QStringLiteral("QuantityInc"), QStringLiteral("Кількість")},
                       {QStringLiteral("PricePurch"), QStringLiteral("Ціна")},
                       {QStringLiteral("QuantityInc * PricePurch"), QStringLiteral("Вартість")}});
    app::bind(butt_Goods, &QPushButton::clicked, this, &Tf_Buy::butt_GoodsClick);
}

void Tf_Buy::FormCreate(QObject *)
{
    // Fills the combo from the Name field of every row whose ContrType is the supplier value.
    fillComboBox(ComboBox1, Query2, QStringLiteral("SELECT Name FROM Contragent WHERE ContrType=\"Постач\""),
                 QStringLiteral("Name"));
}

void Tf_Buy::butt_GoodsClick(QObject *)
{
    // Opens the shared goods form through its global pointer.
    f_Goods->showForm();
}

void Tf_Buy::butt_ExitClick(QObject *)
{
    closeForm();
}
