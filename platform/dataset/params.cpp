/*
 * Finds ":Name" references in SQL text and keeps one TParam per distinct name. scan walks the text
 * once, skipping quoted literals and identifiers, line and block comments and "::". parse builds a
 * fresh list from scan's references and can carry values over from the old list. Name lookups
 * ignore case.
 */
#include "dataset/params.h"

#include "core/exceptions.h"

static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QVector<TParamRef> TParams::scan(const QString &sql)
{
    QVector<TParamRef> refs;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted literal or identifier; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at n, so i passes the end and the scan stops.
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // Stops at the line break without consuming it; the next pass steps over it.
            while (i < n && sql.at(i) != QLatin1Char('\n') && sql.at(i) != QLatin1Char('\r'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                i += 2;
                continue;
            }
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            // A colon followed by no name character gives no reference; for "id = :id " the
            // reference is name "id", start at the colon, length 3.
            if (j > i + 1)
                refs.push_back({sql.mid(i + 1, j - i - 1), i, j - i});
            i = j;
            continue;
        }
        ++i;
    }
    return refs;
}

void TParams::parse(const QString &sql, bool keepValues)
{
    std::vector<std::unique_ptr<TParam>> items;
    for (const TParamRef &ref : scan(sql)) {
        bool seen = false;
        for (const auto &p : items)
            if (p->Name().compare(ref.name, Qt::CaseInsensitive) == 0)
                seen = true;
        if (seen)
            continue;
        auto param = std::make_unique<TParam>(ref.name);
        // FindParam still searches m_items, the old list, because the new list replaces it only
        // after the loop.
        if (keepValues)
            if (TParam *old = FindParam(ref.name))
                param->SetValue(old->Value());
        items.push_back(std::move(param));
    }
    m_items = std::move(items);
}

TParam *TParams::FindParam(const QString &name) const
{
    for (const auto &p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam *TParams::ParamByName(const QString &name) const
{
    if (TParam *p = FindParam(name))
        return p;
    const QString text = QStringLiteral("Parameter '%1' not found").arg(name);
    // For example "Query1: Parameter 'x' not found", or just the text when owner is empty.
    throw EDatabaseError(owner.isEmpty() ? text : owner + QStringLiteral(": ") + text);
}
