#include "localsql/translator.h"

#include "localsql/connection.h"
#include "localsql/engineerror.h"

#include <sqlite3.h>

namespace localsql {

TFieldDef fieldDefFor(const QString &name, const QString &declType)
{
    TFieldDef def;
    def.name = name;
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

// Interim: hands the text to SQLite as it is.
Translation translate(const QString &statement, Connection &conn, bool)
{
    Translation tr;
    QString text = statement;
    QStringList names;
    tr.sql = text.toUtf8();
    Statement st(conn.handle(), tr.sql);
    for (int i = 1; i <= sqlite3_bind_parameter_count(st.get()); ++i)
        tr.paramNames << QString::fromUtf8(sqlite3_bind_parameter_name(st.get(), i)).mid(1);
    for (int c = 0; c < sqlite3_column_count(st.get()); ++c) {
        const char *decl = sqlite3_column_decltype(st.get(), c);
        tr.fields << fieldDefFor(QString::fromUtf8(sqlite3_column_name(st.get(), c)),
                                 decl ? QString::fromUtf8(decl) : QString());
    }
    return tr;
}

} // namespace localsql
