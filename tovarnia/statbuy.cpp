/*
 * The purchase-statistics window. buildStatistics creates Query1 on a multi-line join of receipts,
 * receipt lines, goods and counterparties, and each line's value is its quantity times its
 * purchase price. Ticking or unticking "з" or "по" rebuilds Query1 through ApplyDateRange from a
 * one-line form of the same join, adding a lower bound, an upper bound, or both on the receipt
 * date. The extra button opens the receipt window.
 */
#include "statbuy.h"

#include "buy.h"
#include "formsteps.h"

Tf_StatBuy *f_StatBuy = nullptr;

Tf_StatBuy::Tf_StatBuy(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    // The select list has two columns named Name; the grid reaches the second one, the goods name,
    // as Name_1, and reaches the product column by its expression text.
    buildStatistics(this,
                    {QStringLiteral("SELECT Income.ID, Income.Data, Contragent.Name,Goods.Name, "),
                     QStringLiteral("IncomeComp.QuantityInc,"),
                     QStringLiteral("IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch"),
                     QStringLiteral("FROM  Income, IncomeComp, Goods, Contragent"),
                     QStringLiteral("WHERE Income.ID=IncomeComp.IncomeID "),
                     QStringLiteral("AND IncomeComp.GoodsID=Goods.ID"), QStringLiteral("AND Income.ContrID=Contragent.ID")},
                    {{QStringLiteral("ID"), QStringLiteral("Артикул")},
                     {QStringLiteral("Data"), QStringLiteral("Дата закуп.")},
                     {QStringLiteral("Name"), QStringLiteral("Постачальник")},
                     {QStringLiteral("Name_1"), QStringLiteral("Товар")},
                     {QStringLiteral("QuantityInc"), QStringLiteral("Кількість")},
                     {QStringLiteral("PricePurch"), QStringLiteral("Ціна закуп.")},
                     {QStringLiteral("QuantityInc * PricePurch"), QStringLiteral("Вартість")}});
    app::bind(DBGrid1, &TDBGrid::cellClick, this, &Tf_StatBuy::DBGrid1CellClick);
    app::bind(butt_Buy, &QPushButton::clicked, this, &Tf_StatBuy::butt_BuyClick);
}

void Tf_StatBuy::ApplyDateRange()
{
    Tf_StatBuy *f = f_StatBuy;
    // Example: with both boxes ticked and dates d1 and d2, the base gains " AND I.Data>=" with d1
    // quoted, then " AND I.Data<=" with d2 quoted, both inclusive. With neither ticked, every
    // receipt line is shown.
    applyStatisticsRange(f->Query1,
                         QStringLiteral("SELECT I.ID, I.Data, K.Name,G.Name, C.QuantityInc, C.PricePurch, "
                                        "C.QuantityInc*C.PricePurch FROM  Income I, IncomeComp C, Goods G, "
                                        "Contragent K WHERE I.ID=C.IncomeID AND C.GoodsID=G.ID AND I.ContrID=K.ID"),
                         f->cb_From, f->DateTimePicker1, QStringLiteral(" AND I.Data>="), f->cb_To, f->DateTimePicker2,
                         QStringLiteral(" AND I.Data<="));
}

void Tf_StatBuy::cb_FromClick(QObject *) { ApplyDateRange(); }
void Tf_StatBuy::cb_ToClick(QObject *) { ApplyDateRange(); }
void Tf_StatBuy::DateTimePicker1UserInput(QObject *) { ApplyDateRange(); }
void Tf_StatBuy::DateTimePicker2UserInput(QObject *) { ApplyDateRange(); }
void Tf_StatBuy::butt_BuyClick(QObject *) { f_Buy->showForm(); }
void Tf_StatBuy::butt_ExitClick(QObject *) { closeForm(); }
void Tf_StatBuy::DBGrid1CellClick(QObject *) {}
