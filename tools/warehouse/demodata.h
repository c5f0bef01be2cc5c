#pragma once

#include <QString>

namespace warehouse {

class SqliteFile;

struct DemoOptions {
    int goods = 80;            // Goods rows
    int receiptLines = 600;    // IncomeComp rows
    int saleLines = -1;        // RealizComp rows; -1: 60 % of the receipt lines
    unsigned seed = 2008;      // the same options give the same data

    // 100,000 goods and 1,000,000 receipt lines (make_warehouse --large, the benchmarks).
    static DemoOptions large()
    {
        DemoOptions o;
        o.goods = 100000;
        o.receiptLines = 1000000;
        return o;
    }
};

// Fills the eight (empty) tables with Ukrainian demo data: goods groups,
// goods, suppliers and clients of both legal forms, receipts and sales over
// several years (some lines sold out), and contracts.
void fillDemo(const SqliteFile &db, const DemoOptions &options);

// Creates a new database file with the tables, the demo data and indexes
// on the link columns, in WAL mode.
// Refuses (EDatabaseError) when the file exists.
void createWarehouse(const QString &path, const DemoOptions &options);

} // namespace warehouse
