#pragma once

// Helpers shared by the document, statistics and contract window tests: a
// warehouse with documents on several dates, and columns and numbers as the
// grids show them.

#include "formtest.h"
#include "warehousefixture.h"

#include <QStringList>
#include <algorithm>

namespace docs {

// Groups, goods, counterparties of both kinds (a repeated and an empty
// supplier name, a supplier stored with a seven-letter kind), receipts and
// sales on several dates, lines whose goods item is missing, and contracts.
inline void fillDocuments(const WarehouseFixture &db)
{
    db.exec(QStringLiteral(
        "INSERT INTO GoodGroups (ID, TypeName) VALUES (1, 'Напої'), (2, 'Бакалія');"
        "INSERT INTO Goods (ID, GroupID, Name, Unit, PricePurch, PriceRealiz) VALUES"
        " (101, 1, 'Сік яблучний', 'л', 20.5, 27),"
        " (102, 1, 'Вода мінеральна', 'пляш.', 8, 11.25),"
        " (103, 2, 'Цукор', 'кг', 18, 23);"
        "INSERT INTO Contragent (ID, Name, ContrType, Organiz) VALUES"
        " (1, 'ТОВ Дніпро', 'Постач', 'юр.'),"
        " (2, 'ФОП Коваль', 'Постач', 'фіз.'),"
        " (3, 'ПП Зоря', 'Клієнт', 'юр.'),"
        " (4, 'ТОВ Дніпро', 'Постач', 'юр.'),"
        " (5, '', 'Постач', 'фіз.'),"
        " (6, 'Мельник Олена', 'Клієнт', 'фіз.'),"
        " (7, 'Стара назва', 'Постач.', 'юр.'),"
        " (8, 'ПП Зоря', 'Клієнт', 'юр.');"
        "INSERT INTO Income (ID, Data, ContrID) VALUES"
        " (1, '2008-06-01', 1), (2, '2008-06-07', 2), (3, '2008-06-07', 1), (4, '2008-07-15', 2);"
        "INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz) VALUES"
        " (4, 103, 30, 12.4, 0), (1, 101, 100, 20.5, 40), (2, 102, 200, 8, 10),"
        " (1, 103, 50, 18, 50), (3, 101, 10, 21, 0), (4, 999, 10, 5, 0);"
        "INSERT INTO Realiz (ID, Data, ContrID) VALUES"
        " (1, '2008-06-05', 6), (2, '2008-06-07', 3), (3, '2008-06-10', 3), (4, '2008-07-01', 6);"
        "INSERT INTO RealizComp (RealizID, GoodsID, Quantity, PriceRealiz) VALUES"
        " (3, 101, 5, 27), (1, 103, 50, 23), (4, 103, 1, 23), (2, 102, 10, 11.25),"
        " (1, 101, 2, 27.5), (2, 999, 1, 1);"
        "INSERT INTO Contract (NContr, ContrID, Data1, Data2, Info) VALUES"
        " ('Д-1/2007', 1, '2007-01-10', '2008-01-09', 'Поставка напоїв'),"
        " ('Д-2/2008', 3, '2008-03-01', '2008-12-31', 'Реалізація бакалії'),"
        " ('Д-3/2008', 2, '2008-06-07', '2009-06-06', NULL),"
        " ('Д-4/2008', 6, '2008-06-07', '2008-06-30', 'Разовий');"));
}

// One column of a grid's rows.
inline QStringList column(const QList<QStringList> &rows, int c)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.value(c);
    return out;
}

inline QList<QStringList> sorted(QList<QStringList> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A number as a grid shows it under a locale, from its digits written out
// with a point: the Ukrainian locale writes a comma in its place.
inline QString num(const QString &locale, const char *digits)
{
    QString text = QString::fromLatin1(digits);
    if (locale == QLatin1String("uk_UA"))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        Q_ASSERT(locale == QLatin1String("en_US"));
    return text;
}

} // namespace docs
