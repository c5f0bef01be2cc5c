#pragma once

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace localsql {

struct ColumnInfo;

// Syntax tree of the local SQL subset: one SELECT.
struct Expr {
    enum Kind { Column, Number, Text, Param, Unary, Binary, Compare, Like, Logical, Not, Function, Sum };
    Kind kind = Column;
    QString op;          // Unary/Binary/Compare/Logical: the operator; Like: "LIKE" or "NOT LIKE"
    QString qualifier;   // Column: table name or alias written before the dot
    QString name;        // Column: column; Number: as written; Text: the value; Param: name; Function: name as written
    bool parenthesized = false;
    std::vector<std::unique_ptr<Expr>> args;
    int position = 0;    // offset in the statement, for messages

    // Filled in by name resolution.
    int tableIndex = -1;
    const ColumnInfo *column = nullptr;
};

struct TableRef {
    QString name;
    QString alias;       // empty when none
    int position = 0;
};

struct OrderItem {
    std::unique_ptr<Expr> expr;
    bool descending = false;
    bool explicitDirection = false;
};

struct SelectStatement {
    bool distinct = false;
    std::vector<std::unique_ptr<Expr>> items;
    std::vector<TableRef> tables;
    std::unique_ptr<Expr> where;
    std::vector<OrderItem> orderBy;
};

// Parses the statement; throws EDBEngineError for a statement outside the subset.
SelectStatement parseSelect(const QString &text);

} // namespace localsql
