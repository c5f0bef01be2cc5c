/*
 * Query steps shared by the program's windows: they create named queries and data sources on the
 * zapasy alias, load a combo box from a query, and rebuild a query's statement from a base line
 * plus optional conditions. A rebuild always starts with restartStatement, then adds one
 * appendCondition for each ticked filter, and only then opens the query. A parameter is set only
 * after the condition that names it is in the text.
 */
#include "formsteps.h"

#include "core/formatsettings.h"

#include <QSignalBlocker>

const QString groupNamesStatement = QStringLiteral("SELECT DISTINCT GoodGroups.TypeName FROM GoodGroups");

namespace {
// Each condition starts with a space and AND, so it joins onto a base statement that already ends
// in a WHERE clause.
const QString groupCondition = QStringLiteral(" AND G.TypeName = :ChooseGroup");
// Both sides are lowered, so the match ignores case; the caller wraps the typed text in % signs,
// which makes it a substring match.
const QString nameCondition = QStringLiteral(" AND lower(T.Name) LIKE lower(:ChooseName)");
} // namespace

TQuery *newQuery(QObject *owner, const QString &name, const QStringList &lines)
{
    auto *query = new TQuery(owner);
    query->setObjectName(name);
    query->SetDatabaseName(QStringLiteral("zapasy"));
    for (const QString &line : lines)
        query->SQL().Add(line);
    return query;
}

TDataSource *newDataSource(QObject *owner, const QString &name, TDataSet *dataSet)
{
    auto *source = new TDataSource(owner);
    source->setObjectName(name);
    if (dataSet)
        source->SetDataSet(dataSet);
    return source;
}

void fillComboBox(TComboBox *combo, TQuery *query, const QString &statement, const QString &field)
{
    // Without the blocker, each appended item could raise the combo's change signals and run a
    // window's selection handler while the list is only half filled. Existing items are kept, so a
    // second call adds the names again.
    const QSignalBlocker blocker(combo);
    query->Close();
    query->SQL().Clear();
    query->SQL().Add(statement);
    query->Open();
    // An empty result adds nothing and leaves the combo as it was.
    while (!query->Eof()) {
        combo->appendItem(query->FieldByName(field)->AsString());
        query->Next();
    }
}

void restartStatement(TQuery *query, const QString &base)
{
    query->Close();
    query->SQL().Clear();
    query->SQL().Add(base);
}

void appendCondition(TQuery *query, const QString &condition)
{
    // Example: the base "…WHERE T.GroupID = G.ID" gains the group condition and becomes "…G.ID", a
    // line break, then " AND G.TypeName = :ChooseGroup".
    query->SQL().SetText(query->SQL().Text() + condition);
}

void appendDateBound(TQuery *query, const QString &condition, const QString &dateText)
{
    // Example: the condition " AND I.Data>=" with date text d gives " AND I.Data>=" followed by d
    // between double quotes.
    appendCondition(query, condition + QLatin1Char('"') + dateText + QLatin1Char('"'));
}

void applyGoodsSelection(TQuery *query, const QString &base, QCheckBox *group, TComboBox *groupName,
                         QCheckBox *name, QLineEdit *namePart)
{
    restartStatement(query, base);
    // The two filters are independent, and the group filter always comes first; with neither box
    // ticked, the base statement runs unfiltered.
    if (group->isChecked()) {
        appendCondition(query, groupCondition);
        query->ParamByName(QStringLiteral("ChooseGroup"))->SetAsString(groupName->currentText());
    }
    if (name->isChecked()) {
        appendCondition(query, nameCondition);
        // Typed "ab" becomes "%ab%"; an empty edit gives "%%", which filters out no non-null name.
        query->ParamByName(QStringLiteral("ChooseName"))
            ->SetAsString(QLatin1Char('%') + namePart->text() + QLatin1Char('%'));
    }
    query->Open();
    query->Refresh();
}

void applyStatisticsRange(TQuery *query, const QString &base, QCheckBox *from, TDateTimePicker *lower,
                          const QString &lowerCondition, QCheckBox *to, TDateTimePicker *upper,
                          const QString &upperCondition)
{
    // Both dates are formatted before the statement is cleared, even when their boxes are
    // unticked.
    const QString lowerText = app::FormatSettings::dateToStr(lower->date());
    const QString upperText = app::FormatSettings::dateToStr(upper->date());
    restartStatement(query, base);
    if (from->isChecked())
        appendDateBound(query, lowerCondition, lowerText);
    if (to->isChecked())
        appendDateBound(query, upperCondition, upperText);
    query->Open();
    query->Refresh();
}

void addColumns(TDBGrid *grid, const QVector<TColumn> &columns)
{
    for (const TColumn &c : columns)
        grid->Columns().Add(c.FieldName(), c.Title(), c.PickList());
}
