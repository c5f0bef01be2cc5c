/*
 * Holds the exact SQL text of the warehouse windows as constants, so that a test can compare a
 * query's SQL with what its window must hold. Each window has a Stored list with the statement's
 * lines exactly as written and a Base string on one line. A Base often differs from its Stored
 * lines in spacing, table aliases or a trailing ORDER BY, so each test must compare against the
 * form its case expects. groupCondition and nameCondition are suffixes for a base, carrying the
 * named parameters :ChooseGroup and :ChooseName.
 */
#pragma once

// The statements of the warehouse windows, word for word, for the tests that
// compare what a query holds with what its window must give it: stored
// statements line by line, the one-line bases that the rebuild routines
// start from, and the conditions they append.

#include <QString>
#include <QStringList>

namespace statements {

// Nomenclature and stock windows.
const QStringList goodsStored = {
    QStringLiteral("SELECT T.ID, G.TypeName, T.Name, T.Unit, T.PricePurch, T.PriceRealiz "),
    QStringLiteral("FROM Goods T, GoodGroups G  "),
    QStringLiteral("WHERE  T.GroupID=G.ID"),
};
// Differs from goodsStored joined with spaces: here there is one space before WHERE and spaces
// around the '=', so the two texts never compare equal.
const QString goodsBase = QStringLiteral(
    "SELECT T.ID, G.TypeName, T.Name, T.Unit, T.PricePurch, T.PriceRealiz FROM Goods T, GoodGroups G WHERE T.GroupID = G.ID");
const QStringList storeStored = {
    QStringLiteral("SELECT  T.ID, G.TypeName,"),
    QStringLiteral(" T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz "),
    QStringLiteral("FROM Goods T, GoodGroups G, IncomeComp Q "),
    QStringLiteral("WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND (Q.QuantityInc-Q.QuantityRealiz) > 0"),
};
// Keeps the double space after SELECT that storeStored has. The stock filter drops fully sold
// receipt lines: in the docs data, receipt 1's line for goods 103 has 50 in and 50 sold, which
// gives 0, so it is left out.
const QString storeBase = QStringLiteral(
    "SELECT  T.ID, G.TypeName, T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz FROM "
    "Goods T, GoodGroups G, IncomeComp Q WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND (Q.QuantityInc-Q.QuantityRealiz) > 0");
// Both suffixes start with a space so they can be appended straight to a base; the name match
// applies lower() to both sides.
const QString groupCondition = QStringLiteral(" AND G.TypeName = :ChooseGroup");
const QString nameCondition = QStringLiteral(" AND lower(T.Name) LIKE lower(:ChooseName)");
// Two separate texts for the group list, with and without DISTINCT and table qualification,
// because the tests compare statements word for word.
const QString groupNames = QStringLiteral("SELECT DISTINCT GoodGroups.TypeName FROM GoodGroups");
const QString goodsGroups = QStringLiteral("SELECT TypeName FROM GoodGroups");

// Purchase and sales statistics windows.
const QStringList buyStored = {
    QStringLiteral("SELECT Income.ID, Income.Data, Contragent.Name,Goods.Name, "),
    QStringLiteral("IncomeComp.QuantityInc,"),
    QStringLiteral("IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch"),
    QStringLiteral("FROM  Income, IncomeComp, Goods, Contragent"),
    QStringLiteral("WHERE Income.ID=IncomeComp.IncomeID "),
    QStringLiteral("AND IncomeComp.GoodsID=Goods.ID"),
    QStringLiteral("AND Income.ContrID=Contragent.ID"),
};
// Uses the aliases I, C, G and K where buyStored names the tables in full, so the two texts differ
// while selecting the same columns in the same order.
const QString buyBase = QStringLiteral(
    "SELECT I.ID, I.Data, K.Name,G.Name, C.QuantityInc, C.PricePurch, C.QuantityInc*C.PricePurch FROM  Income I, "
    "IncomeComp C, Goods G, Contragent K WHERE I.ID=C.IncomeID AND C.GoodsID=G.ID AND I.ContrID=K.ID");
const QStringList sellStored = {
    QStringLiteral("SELECT Realiz.ID, Realiz.Data, Contragent.Name, Goods.Name, "),
    QStringLiteral("RealizComp.Quantity,"),
    QStringLiteral("RealizComp.PriceRealiz, RealizComp.Quantity*RealizComp.PriceRealiz"),
    QStringLiteral("FROM  Realiz, RealizComp, Goods, Contragent"),
    QStringLiteral("WHERE Realiz.ID=RealizComp.RealizID "),
    QStringLiteral("AND RealizComp.GoodsID=Goods.ID"),
    QStringLiteral("AND Realiz.ContrID=Contragent.ID"),
    QStringLiteral("ORDER BY Realiz.ID"),
};
// Unlike sellStored, which ends with ORDER BY Realiz.ID, this base carries no ordering clause.
const QString sellBase = QStringLiteral(
    "SELECT R.ID, R.Data, K.Name,G.Name, C.Quantity, C.PriceRealiz, C.Quantity*C.PriceRealiz FROM  Realiz R, "
    "RealizComp C, Goods G, Contragent K WHERE R.ID=C.RealizID AND C.GoodsID=G.ID AND R.ContrID=K.ID");

// Contracts window.
const QStringList contractsStored = {
    QStringLiteral("SELECT Contract.NContr, Contragent.Name, Contract.Data1, Contract.Data2, Contract.Info"),
    QStringLiteral("FROM Contragent, Contract"),
    QStringLiteral("WHERE Contract.ContrID=Contragent.ID"),
};
// tst_contracts expects this as the first line of Query1's SQL, followed by one condition line for
// each ticked date bound.
const QString contractsBase = QStringLiteral(
    "SELECT Contract.NContr, Contragent.Name, Contract.Data1, Contract.Data2, Contract.Info FROM Contragent, "
    "Contract WHERE Contract.ContrID=Contragent.ID");

} // namespace statements
