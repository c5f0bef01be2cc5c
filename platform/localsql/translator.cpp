/*
 * Turns one parsed SELECT of the local subset into SQLite SQL together with the result-column
 * kinds and names, the parameter names and, when asked, the extra columns of a live result.
 * translate parses the text and hands the tree to a Translator, which runs in a fixed order:
 * resolveTables looks up every FROM table, resolveItems binds the column references of the select
 * list and WHERE, then the select list, result fields, live columns, FROM, WHERE and ORDER BY are
 * emitted in turn. Resolution writes tableIndex and column into the tree's Expr nodes, and
 * emitSql, defOf and makeLive read them back. emitSql appends a parameter name each time it emits
 * a "?", so the emission order has to match the textual order of the final SQL.
 */
#include "localsql/translator.h"

#include "localsql/connection.h"
#include "localsql/engineerror.h"

#include "localsql/sqlparser.h"
#include "core/formatsettings.h"

#include <QDate>
#include <QHash>

namespace localsql {

// Doubles each inner double quote and wraps the result, so a"b becomes "a""b" and reads as one
// identifier.
QString quoteId(const QString &id)
{
    QString q = id;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The tests run in order and the first match wins, so DATETIME and TIMESTAMP are caught before the
// DATE prefix test, and a type such as BIGINT lands on Integer through its INT.
TFieldDef fieldDefFor(const QString &name, const QString &declType)
{
    TFieldDef def;
    def.name = name;
    // Upper-cased after trimming, so the match ignores case and surrounding blanks; an empty type
    // stays Unknown.
    const QString t = declType.trimmed().toUpper();
    if (t.isEmpty()) {
        def.type = TFieldType::Unknown;
    } else if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP"))) {
        def.type = TFieldType::DateTime;
    } else if (t.startsWith(QLatin1String("DATE"))) {
        def.type = TFieldType::Date;
    } else if (t.contains(QLatin1String("INT"))) {
        def.type = TFieldType::Integer;
    } else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"))) {
        def.type = TFieldType::String;
        // The width is the text between the first '(' and the next ')': for "VARCHAR(30)", open is
        // 7 and close is 10, so mid(8, 2) gives 30. A width that does not read as a number gives
        // 0, and qMax clamps a negative one to 0.
        const int open = t.indexOf(QLatin1Char('('));
        const int close = t.indexOf(QLatin1Char(')'), open + 1);
        if (open > 0 && close > open)
            def.size = qMax(0, t.mid(open + 1, close - open - 1).trimmed().toInt());
    } else if (t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL"))
               || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
               || t.contains(QLatin1String("DOUB")) || t.startsWith(QLatin1String("MONEY"))) {
        def.type = TFieldType::Float;
    } else {
        def.type = TFieldType::Unknown;
    }
    return def;
}

namespace {

// Result-column names are cut to this many characters.
constexpr int maxNameLength = 25;

// An SQL string literal with each inner single quote doubled: it's becomes 'it''s'.
QString quoteText(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// True when a SUM appears anywhere in the tree.
bool hasSum(const Expr &e)
{
    if (e.kind == Expr::Sum)
        return true;
    for (const auto &a : e.args)
        if (hasSum(*a))
            return true;
    return false;
}

// True only for a column reference outside every SUM; a SUM subtree is never searched, so
// SUM(Amount) alone gives false.
bool hasColumn(const Expr &e)
{
    if (e.kind == Expr::Sum)
        return false;
    if (e.kind == Expr::Column)
        return true;
    for (const auto &a : e.args)
        if (hasColumn(*a))
            return true;
    return false;
}

// Used once per statement: m_tables and m_params only grow, and resolution writes into the tree
// held by m_st.
class Translator {
public:
    Translator(SelectStatement &st, Database &db, Connection &conn) : m_st(st), m_db(db), m_conn(conn) {}

    Translation run(bool wantLive);

private:
    bool resolveItems();
    QVector<TFieldDef> resultFields() const;
    void makeLive(Translation &tr, QStringList &selectList) const;
    QString fromList() const;
    QString orderList(const QVector<TFieldDef> &fields);
    void resolveTables();
    void resolve(Expr &e, bool inSum);
    QString emitSql(const Expr &e);
    QString emitComparison(const Expr &e);
    QString name(const Expr &e, bool top) const;
    TFieldDef defOf(const Expr &e) const;
    TFieldType dateKind(const Expr &e) const;
    QDate dateOf(const Expr &text) const;
    QString dateComparison(const Expr &column, const QString &op, const Expr &text);

    SelectStatement &m_st;
    Database &m_db;
    Connection &m_conn;
    // Parallel to m_st.tables: entry i is the schema of the i-th FROM table.
    std::vector<const TableInfo *> m_tables;
    // One name per emitted "?", in emission order.
    QStringList m_params;
};

// Throws for a table the schema lacks. Afterwards, each pair of tables is compared by alias, or by
// name when there is none, ignoring case: FROM Loans, Loans is refused, while FROM Loans a, Loans
// b passes.
void Translator::resolveTables()
{
    for (const TableRef &ref : m_st.tables) {
        const TableInfo *info = m_db.table(ref.name, m_conn);
        if (!info)
            throw EDBEngineError(QStringLiteral("Table does not exist: %1").arg(ref.name));
        m_tables.push_back(info);
    }
    for (size_t i = 0; i < m_st.tables.size(); ++i)
        for (size_t j = i + 1; j < m_st.tables.size(); ++j) {
            const TableRef &a = m_st.tables[i], &b = m_st.tables[j];
            const QString na = a.alias.isEmpty() ? a.name : a.alias;
            const QString nb = b.alias.isEmpty() ? b.name : b.alias;
            if (na.compare(nb, Qt::CaseInsensitive) == 0)
                throw EDBEngineError(QStringLiteral("Table name or alias used twice: %1").arg(nb));
        }
}

// Resolves the children first, so every column in the tree is bound before the caller looks at the
// node. A SUM descends with inSum set, and a second SUM met below it throws.
void Translator::resolve(Expr &e, bool inSum)
{
    if (e.kind == Expr::Sum) {
        if (inSum)
            throw EDBEngineError(QStringLiteral("Invalid SQL statement: SUM inside SUM"));
        resolve(*e.args.front(), true);
        return;
    }
    for (auto &a : e.args)
        resolve(*a, inSum);
    if (e.kind != Expr::Column)
        return;

    const QString written = e.qualifier.isEmpty() ? e.name : e.qualifier + QLatin1Char('.') + e.name;
    if (!e.qualifier.isEmpty()) {
        int found = -1;
        // An alias hides its table's own name; a table without alias goes by its name.
        for (size_t i = 0; i < m_st.tables.size() && found < 0; ++i)
            if (m_st.tables[i].alias.compare(e.qualifier, Qt::CaseInsensitive) == 0)
                found = int(i);
        // Table names are tried only after no alias has matched, so an alias match takes
        // precedence over a name match.
        for (size_t i = 0; i < m_st.tables.size() && found < 0; ++i)
            if (m_st.tables[i].name.compare(e.qualifier, Qt::CaseInsensitive) == 0)
                found = int(i);
        if (found < 0)
            throw EDBEngineError(QStringLiteral("Unknown table or alias in column reference: %1").arg(written));
        e.tableIndex = found;
        // The column is searched only in the table the qualifier picked.
        e.column = m_tables[size_t(found)]->find(e.name);
        if (!e.column)
            throw EDBEngineError(QStringLiteral("Column not found: %1").arg(written));
        return;
    }
    // Every table is searched, and a second hit throws; an unqualified name therefore binds only
    // when exactly one FROM table has it.
    for (size_t i = 0; i < m_tables.size(); ++i) {
        if (const ColumnInfo *c = m_tables[i]->find(e.name)) {
            if (e.column)
                throw EDBEngineError(QStringLiteral("Ambiguous column name: %1").arg(written));
            e.tableIndex = int(i);
            e.column = c;
        }
    }
    if (!e.column)
        throw EDBEngineError(QStringLiteral("Column not found: %1").arg(written));
}

// Date or DateTime for a column of either kind, String for anything else.
TFieldType Translator::dateKind(const Expr &e) const
{
    if (e.kind != Expr::Column || !e.column)
        return TFieldType::String;
    // Reuses fieldDefFor, so a date column is recognised by the same declared-type rules as the
    // result fields.
    const TFieldType t = fieldDefFor(e.column->name, e.column->declType).type;
    return t == TFieldType::Date || t == TFieldType::DateTime ? t : TFieldType::String;
}

// A text compared with a date column is a date in the short-date format.
QDate Translator::dateOf(const Expr &text) const
{
    // Parsed with the application's short-date format; text that does not parse throws, and the
    // message names the expected format.
    const QDate d = app::FormatSettings::strToDate(text.name);
    if (!d.isValid())
        throw EDBEngineError(QStringLiteral("Invalid date: \"%1\" does not read as a date in the format %2")
                                 .arg(text.name, app::FormatSettings::shortDateFormat()));
    return d;
}

// column op date, the date written as ISO 8601 text as the column stores it.
// Against a date-time the date stands for its midnight, and the column's
// value for its moment in whatever text form SQLite's date functions read
// ("yyyy-MM-dd", with a blank or a "T" before the time, with or without
// seconds and their fractions): both sides are compared in one form.
QString Translator::dateComparison(const Expr &column, const QString &op, const Expr &text)
{
    const QString col = emitSql(column);
    // The date becomes yyyy-MM-dd text and goes into the SQL as a literal, so no parameter is
    // added here.
    const QString day = dateOf(text).toString(Qt::ISODate);
    // A Date column stores ISO text, and ISO day strings order like the days, so a plain text
    // comparison is enough.
    if (dateKind(column) == TFieldType::Date)
        return QLatin1Char('(') + col + QLatin1Char(' ') + op + QLatin1Char(' ') + quoteText(day) + QLatin1Char(')');
    // strftime rewrites the stored moment as yyyy-MM-dd HH:MM:SS.SSS, and the day gets "
    // 00:00:00.000", so both sides are strings of one form and compare character by character. A
    // value that strftime cannot read yields NULL, and the comparison is then not true.
    return QStringLiteral("(strftime('%Y-%m-%d %H:%M:%f', %1) %2 %3)")
        .arg(col, op, quoteText(day + QStringLiteral(" 00:00:00.000")));
}

QString Translator::emitComparison(const Expr &e)
{
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    // Only a date column set against a text literal is rewritten; a parameter, a number or another
    // column is compared as written.
    if (dateKind(l) != TFieldType::String && r.kind == Expr::Text)
        return dateComparison(l, e.op, r);
    if (dateKind(r) != TFieldType::String && l.kind == Expr::Text) {
        // "date" op column is column op' "date", with the sides swapped.
        static const QHash<QString, QString> mirrored = {
            {QStringLiteral("<"), QStringLiteral(">")},   {QStringLiteral(">"), QStringLiteral("<")},
            {QStringLiteral("<="), QStringLiteral(">=")}, {QStringLiteral(">="), QStringLiteral("<=")},
            {QStringLiteral("="), QStringLiteral("=")},   {QStringLiteral("<>"), QStringLiteral("<>")}};
        // An operator missing from the table passes through unchanged.
        return dateComparison(r, mirrored.value(e.op, e.op), l);
    }
    const QString left = emitSql(l);   // in this order: parameters are numbered as met
    const QString right = emitSql(r);
    return QLatin1Char('(') + left + QLatin1Char(' ') + e.op + QLatin1Char(' ') + right + QLatin1Char(')');
}

// Emits recursively, parenthesising each composite node so that the tree's grouping survives
// whatever precedence SQLite applies.
QString Translator::emitSql(const Expr &e)
{
    switch (e.kind) {
    case Expr::Column: {
        // Needs the tableIndex and column that resolve filled in. The column is qualified by the
        // alias when there is one, otherwise by the schema's table name, matching what fromList
        // writes.
        const TableRef &ref = m_st.tables[size_t(e.tableIndex)];
        return quoteId(ref.alias.isEmpty() ? m_tables[size_t(e.tableIndex)]->name : ref.alias) + QLatin1Char('.')
            + quoteId(e.column->name);
    }
    case Expr::Number:
        return e.name;
    case Expr::Text:
        return quoteText(e.name);
    case Expr::Param:
        // Each visit records a name, so emitting the same tree twice would record its parameters
        // twice.
        m_params << e.name;
        return QStringLiteral("?");
    case Expr::Unary:
        return QStringLiteral("(") + e.op + emitSql(*e.args[0]) + QLatin1Char(')');
    case Expr::Binary: {
        const QString l = emitSql(*e.args[0]);
        const QString r = emitSql(*e.args[1]);
        // Division is never an integer division.
        if (e.op == QLatin1String("/"))
            return QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(l, r);
        return QLatin1Char('(') + l + QLatin1Char(' ') + e.op + QLatin1Char(' ') + r + QLatin1Char(')');
    }
    case Expr::Compare:
        return emitComparison(e);
    case Expr::Like: {
        const QString l = emitSql(*e.args[0]);
        const QString r = emitSql(*e.args[1]);
        return QLatin1Char('(') + l + QLatin1Char(' ') + e.op + QLatin1Char(' ') + r + QLatin1Char(')');
    }
    case Expr::Logical: {
        const QString l = emitSql(*e.args[0]);
        const QString r = emitSql(*e.args[1]);
        return QLatin1Char('(') + l + QLatin1Char(' ') + e.op + QLatin1Char(' ') + r + QLatin1Char(')');
    }
    case Expr::Not:
        return QStringLiteral("(NOT ") + emitSql(*e.args[0]) + QLatin1Char(')');
    case Expr::Function:
        // Emits lower() around the single argument; the function name as written is used only by
        // name() for the result-column name.
        return QStringLiteral("lower(") + emitSql(*e.args[0]) + QLatin1Char(')');
    case Expr::Sum:
        return QStringLiteral("SUM(") + emitSql(*e.args[0]) + QLatin1Char(')');
    }
    // Reached only for a kind that no case handles.
    return QString();
}

// The result-column name of a computed column: its expression without
// table names, enclosing parentheses dropped, one blank around each operator.
QString Translator::name(const Expr &e, bool top) const
{
    // top is true only for the outermost call and inside a function or SUM, so only those drop
    // their own parentheses: (a + b) * 2 keeps "(a + b) * 2", while SUM(a + b) gives "SUM OF  a +
    // b".
    QString text;
    switch (e.kind) {
    case Expr::Column:
        // Uses the schema's spelling of the column and never its qualifier.
        text = e.column ? e.column->name : e.name;
        break;
    case Expr::Number:
        text = e.name;
        break;
    case Expr::Text:
        text = QLatin1Char('"') + e.name + QLatin1Char('"');
        break;
    case Expr::Param:
        text = QLatin1Char(':') + e.name;
        break;
    case Expr::Unary:
        text = e.op + name(*e.args[0], false);
        break;
    case Expr::Binary:
    case Expr::Compare:
    case Expr::Like:
    case Expr::Logical:
        text = name(*e.args[0], false) + QLatin1Char(' ') + e.op + QLatin1Char(' ') + name(*e.args[1], false);
        break;
    case Expr::Not:
        text = QStringLiteral("NOT ") + name(*e.args[0], false);
        break;
    case Expr::Function:
        text = e.name + QLatin1Char('(') + name(*e.args[0], true) + QLatin1Char(')');
        break;
    case Expr::Sum:
        text = QStringLiteral("SUM OF  ") + name(*e.args[0], true);
        break;
    }
    if (e.parenthesized && !top)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

// The kind, and for text the width, of one result column; a Column node must already be resolved.
TFieldDef Translator::defOf(const Expr &e) const
{
    TFieldDef def;
    switch (e.kind) {
    case Expr::Column:
        return fieldDefFor(e.column->name, e.column->declType);
    case Expr::Number:
        // 1.5 and 2e3 give Float, 42 gives Integer.
        def.type = e.name.contains(QLatin1Char('.')) || e.name.contains(QLatin1Char('e'), Qt::CaseInsensitive)
            ? TFieldType::Float
            : TFieldType::Integer;
        return def;
    case Expr::Text:
        def.type = TFieldType::String;
        // A text literal's width is its length in characters.
        def.size = int(e.name.size());
        return def;
    case Expr::Param:
        def.type = TFieldType::String;
        return def;
    case Expr::Function: {
        // Keeps the argument's width and only changes the kind to String.
        def = defOf(*e.args[0]);
        def.type = TFieldType::String;
        return def;
    }
    case Expr::Unary: {
        def = defOf(*e.args[0]);
        // Negating an Integer keeps it Integer; any other operand makes it Float, and the width is
        // dropped.
        if (def.type != TFieldType::Integer)
            def.type = TFieldType::Float;
        def.size = 0;
        return def;
    }
    case Expr::Binary:
    case Expr::Sum:
        def.type = TFieldType::Float;
        return def;
    case Expr::Compare:
    case Expr::Like:
    case Expr::Logical:
    case Expr::Not:
        // Truth values come out as the integers 0 and 1.
        def.type = TFieldType::Integer;
        return def;
    }
    return def;
}

Translation Translator::run(bool wantLive)
{
    resolveTables();
    // Must run before any emission, because emitSql and defOf read the bindings that resolution
    // leaves in the tree.
    const bool aggregate = resolveItems();
    Translation tr;
    // Parameters are numbered as the SQL meets them: select list, WHERE, ORDER BY.
    QStringList selectList;
    for (const auto &item : m_st.items)
        selectList << emitSql(*item);
    tr.fields = resultFields();
    tr.oneRow = aggregate;
    // An aggregate returns one computed row that no table row backs, so it is never live.
    if (wantLive && !aggregate)
        makeLive(tr, selectList);

    QString sql = QStringLiteral("SELECT ");
    if (m_st.distinct)
        sql += QStringLiteral("DISTINCT ");
    // When the result is live, the two hidden columns that makeLive appended follow the visible
    // ones here.
    sql += selectList.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + fromList();
    if (m_st.where)
        sql += QStringLiteral(" WHERE ") + emitSql(*m_st.where);
    if (!m_st.orderBy.empty())
        sql += QStringLiteral(" ORDER BY ") + orderList(tr.fields);
    tr.sql = sql.toUtf8();
    tr.paramNames = m_params;
    return tr;
}

// Names the columns of the select list and WHERE; true when the list sums.
bool Translator::resolveItems()
{
    // Mixing SUM with a bare column is refused: SELECT Name, SUM(Amount) throws, while SELECT
    // SUM(Amount) * 2 passes. ORDER BY is left to orderList.
    bool anySum = false, anyPlain = false;
    for (auto &item : m_st.items) {
        resolve(*item, false);
        anySum = anySum || hasSum(*item);
        anyPlain = anyPlain || hasColumn(*item);
    }
    if (anySum && anyPlain)
        throw EDBEngineError(QStringLiteral(
            "Invalid SQL statement: a column outside SUM cannot stand beside SUM without GROUP BY"));
    if (m_st.where) {
        resolve(*m_st.where, false);
        if (hasSum(*m_st.where))
            throw EDBEngineError(QStringLiteral("Invalid SQL statement: SUM in WHERE"));
    }
    return anySum;
}

// The result columns with their kinds and names.
QVector<TFieldDef> Translator::resultFields() const
{
    // The names are compared ignoring case, so Amount and amount collide.
    QVector<TFieldDef> fields;
    QStringList names;
    for (const auto &item : m_st.items) {
        TFieldDef def = defOf(*item);
        const QString base = name(*item, true);
        QString n = base.left(maxNameLength);
        // A repeated name takes "_1", "_2" ..., the base cut so that the
        // whole name stays within the length.
        for (int k = 1; names.contains(n, Qt::CaseInsensitive); ++k) {
            const QString suffix = QLatin1Char('_') + QString::number(k);
            n = base.left(maxNameLength - suffix.size()) + suffix;
        }
        names << n;
        def.name = n;
        fields << def;
    }
    return fields;
}

// A select of plain columns of one table with a rowid becomes live: the
// rowid joins the select list as a hidden column after the visible ones.
void Translator::makeLive(Translation &tr, QStringList &selectList) const
{
    // Live only for one table, without DISTINCT, whose schema says it has a rowid, and with plain
    // columns for every item.
    if (m_st.tables.size() != 1 || m_st.distinct || !m_tables.front()->hasRowid)
        return;
    for (const auto &item : m_st.items)
        if (item->kind != Expr::Column)
            return;
    const TableInfo *t = m_tables.front();
    QString rowid;
    // A declared column with one of these names would hide SQLite's rowid, so the first name that
    // no column declares is chosen; when all three are declared the result is not live.
    for (const char *candidate : {"rowid", "_rowid_", "oid"})
        if (!t->find(QLatin1String(candidate))) {
            rowid = QLatin1String(candidate);
            break;
        }
    if (rowid.isEmpty())
        return;
    const TableRef &ref = m_st.tables.front();
    const QString qualifier = quoteId(ref.alias.isEmpty() ? t->name : ref.alias) + QLatin1Char('.');
    QStringList qualified, plain;
    for (const auto &item : m_st.items) {
        // liveColumns runs parallel to the visible fields, one schema column name each.
        tr.liveColumns << item->column->name;
        plain << quoteId(item->column->name);
        qualified << qualifier + quoteId(item->column->name);
    }
    const QString digest = QLatin1String(rowDigestFunction) + QLatin1Char('(');
    // Two hidden columns: the qualified rowid, then the digest over the qualified columns.
    selectList << qualifier + rowid << digest + qualified.join(QLatin1String(", ")) + QLatin1Char(')');
    tr.liveTable = t->name;
    tr.liveRowid = rowid;
    // The same digest call with bare column names.
    tr.liveDigest = digest + plain.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString Translator::fromList() const
{
    QStringList from;
    for (size_t i = 0; i < m_st.tables.size(); ++i) {
        // The schema's table name goes in, with AS and the alias when one was written.
        QString f = quoteId(m_tables[i]->name);
        if (!m_st.tables[i].alias.isEmpty())
            f += QStringLiteral(" AS ") + quoteId(m_st.tables[i].alias);
        from << f;
    }
    return from.join(QLatin1String(", "));
}

// ORDER BY terms: a position in the select list, a result-column name that
// no table has (such as Name_1), or an expression over the tables.
QString Translator::orderList(const QVector<TFieldDef> &fields)
{
    // Gives a select-list index only for an unqualified name that no FROM table has as a column
    // and that matches a result-field name, ignoring case. With SELECT Name, Name, ORDER BY Name_1
    // becomes 2.
    auto resultColumn = [&](const Expr &e) {
        if (e.kind != Expr::Column || !e.qualifier.isEmpty())
            return -1;
        for (const TableInfo *t : m_tables)
            if (t->find(e.name))
                return -1;
        for (int at = 0; at < fields.size(); ++at)
            if (fields.at(at).name.compare(e.name, Qt::CaseInsensitive) == 0)
                return at;
        return -1;
    };
    QStringList order;
    for (OrderItem &o : m_st.orderBy) {
        QString term;
        const Expr &e = *o.expr;
        // An integer literal is a position and is written out as is after a range check: ORDER BY
        // 3 over two items throws. A literal with a dot falls through to the expression path.
        if (e.kind == Expr::Number && !e.name.contains(QLatin1Char('.'))) {
            const int pos = e.name.toInt();
            if (pos < 1 || pos > int(m_st.items.size()))
                throw EDBEngineError(QStringLiteral("ORDER BY position out of range: %1").arg(e.name));
            term = e.name;
        } else if (const int at = resultColumn(e); at >= 0) {
            term = QString::number(at + 1);
        } else {
            // ORDER BY expressions are resolved here, and emitted after WHERE, so any parameters
            // in them come last.
            resolve(*o.expr, false);
            term = emitSql(*o.expr);
        }
        // A direction is written only when the statement gave one; otherwise SQLite's ascending
        // default applies.
        if (o.explicitDirection)
            term += o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        order << term;
    }
    return order.join(QLatin1String(", "));
}

} // namespace

// Parsing throws first for text outside the subset; the Translator is then used for this one
// statement only.
Translation translate(const QString &statement, Database &db, Connection &conn, bool wantLive)
{
    SelectStatement st = parseSelect(statement);
    Translator t(st, db, conn);
    return t.run(wantLive);
}

} // namespace localsql
