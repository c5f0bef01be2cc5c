/*
 * The sales-statistics window, built like the purchase one. buildStatistics creates Query1 on a
 * join of sales, sale lines, goods and counterparties, ordered by sale ID, and each line's value
 * is its quantity times its sale price. Ticking "з" or "по" rebuilds Query1 through
 * ApplyDateRange, bounding the sale date from one side or both. The extra button opens the sale
 * window, and a double click on the grid runs an empty handler.
 */
#include "statsell.h"

#include "Sell.h"
#include "formsteps.h"

Tf_StatSell *f_StatSell = nullptr;

Tf_StatSell::Tf_StatSell(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    buildStatistics(this,
                    {QStringLiteral("SELECT Realiz.ID, Realiz.Data, Contragent.Name, Goods.Name, "),
                     QStringLiteral("RealizComp.Quantity,"),
                     QStringLiteral("RealizComp.PriceRealiz, RealizComp.Quantity*RealizComp.PriceRealiz"),
                     QStringLiteral("FROM  Realiz, RealizComp, Goods, Contragent"),
                     QStringLiteral("WHERE Realiz.ID=RealizComp.RealizID "),
                     QStringLiteral("AND RealizComp.GoodsID=Goods.ID"), QStringLiteral("AND Realiz.ContrID=Contragent.ID"),
                     QStringLiteral("ORDER BY Realiz.ID")},
                    {{QStringLiteral("ID"), QStringLiteral("Артикул")},
                     {QStringLiteral("Data"), QStringLiteral("Дата прод.")},
                     {QStringLiteral("Name"), QStringLiteral("Клієнт")},
                     {QStringLiteral("Name_1"), QStringLiteral("Товар")},
                     {QStringLiteral("Quantity"), QStringLiteral("Кількість")},
                     {QStringLiteral("PriceRealiz"), QStringLiteral("Ціна")},
                     {QStringLiteral("Quantity * PriceRealiz"), QStringLiteral("Вартість")}});
    app::bind(DBGrid1, &TDBGrid::dblClick, this, &Tf_StatSell::DBGrid1DblClick);
    app::bind(butt_Sell, &QPushButton::clicked, this, &Tf_StatSell::butt_SellClick);
}

void Tf_StatSell::ApplyDateRange()
{
    Tf_StatSell *f = f_StatSell;
    // Example: with only "по" ticked and date d, the statement becomes the base plus " AND
    // R.Data<=" with d between double quotes, keeping sales up to and including d. The rebuilt
    // statement has no ORDER BY.
    applyStatisticsRange(f->Query1,
                         QStringLiteral("SELECT R.ID, R.Data, K.Name,G.Name, C.Quantity, C.PriceRealiz, "
                                        "C.Quantity*C.PriceRealiz FROM  Realiz R, RealizComp C, Goods G, "
                                        "Contragent K WHERE R.ID=C.RealizID AND C.GoodsID=G.ID AND R.ContrID=K.ID"),
                         f->cb_From, f->DateTimePicker1, QStringLiteral(" AND R.Data>="), f->cb_To, f->DateTimePicker2,
                         QStringLiteral(" AND R.Data<="));
}

void Tf_StatSell::cb_FromClick(QObject *) { ApplyDateRange(); }
void Tf_StatSell::cb_ToClick(QObject *) { ApplyDateRange(); }
void Tf_StatSell::DateTimePicker1UserInput(QObject *) { ApplyDateRange(); }
void Tf_StatSell::DateTimePicker2UserInput(QObject *) { ApplyDateRange(); }
void Tf_StatSell::butt_SellClick(QObject *) { f_Sell->showForm(); }
void Tf_StatSell::butt_ExitClick(QObject *) { closeForm(); }
void Tf_StatSell::DBGrid1DblClick(QObject *) {}
