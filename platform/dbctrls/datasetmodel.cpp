/*
 * Mirrors the dataset behind a data source as a table. dataSetChanged, a destroyed source, a new
 * source and new columns reset the whole model through rebuild(), which records the field names,
 * maps each column to a field index and counts the rows. Appended, inserted and removed rows then
 * adjust m_dataRows one step at a time, with m_changing set so that views can tell these moves
 * from the user's. Writes go through setCellText, which asks the data source for edit state first.
 * Failures in calls made by Qt's view are caught and emitted through failed().
 */
#include "dbctrls/datasetmodel.h"

#include <QScopedValueRollback>

// ---------------------------------------------------------------- TDataSetModel

TDataSetModel::TDataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

TDataSet *TDataSetModel::dataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TDataSetModel::setDataSource(TDataSource *source)
{
    // The same source keeps its connections and causes no reset.
    if (m_source == source)
        return;
    // The old source's signals must stop reaching this model before the new source's are
    // connected; rebuild() below then resets to the new source, or to the empty state for nullptr.
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = source;
    if (source) {
        // rowsAppended gives first and last inclusive: first 64 and last 127 add 64 rows.
        m_links << connect(source, &TDataSource::dataSetChanged, this, &TDataSetModel::rebuild)
                << connect(source, &TDataSource::rowsAppended, this,
                           [this](int first, int last) { rowsAdded(first, last - first + 1); })
                << connect(source, &TDataSource::rowInserted, this, [this](int row) { rowsAdded(row, 1); })
                << connect(source, &TDataSource::rowRemoved, this, &TDataSetModel::rowGone)
                << connect(source, &TDataSource::rowChanged, this, &TDataSetModel::rowValuesChanged)
                << connect(source, &TDataSource::currentChanged, this, &TDataSetModel::indicatorMoved)
                << connect(source, &TDataSource::stateChanged, this, &TDataSetModel::indicatorMoved)
                << connect(source, &QObject::destroyed, this, &TDataSetModel::rebuild);
    }
    rebuild();
}

void TDataSetModel::setColumns(const QVector<TColumn> &columns)
{
    m_defined = columns;
    rebuild();
}

void TDataSetModel::rebuild()
{
    // m_changing is set for the reset and goes back to its old value when the method returns.
    QScopedValueRollback<bool> changing(m_changing, true);
    beginResetModel();
    TDataSet *ds = dataSet();
    const bool active = ds && ds->Active();
    m_fieldNames = active ? ds->FieldNames() : QStringList();
    m_fieldIndex.clear();
    // Without defined columns, column i shows field i. Otherwise each defined column looks up its
    // field by name, ignoring case, and stores -1 when the name is absent. That column stays as an
    // empty, non-editable column.
    if (m_defined.isEmpty()) {
        for (int i = 0; i < m_fieldNames.size(); ++i)
            m_fieldIndex << i;
    } else {
        for (const TColumn &c : m_defined) {
            int found = -1;
            // The loop stops at the first match, so a name matching two fields takes the lower
            // index.
            for (int i = 0; i < m_fieldNames.size() && found < 0; ++i)
                if (m_fieldNames.at(i).compare(c.FieldName(), Qt::CaseInsensitive) == 0)
                    found = i;
            m_fieldIndex << found;
        }
    }
    m_dataRows = active ? ds->rowCount() : 0;
    // No headerDataChanged is needed here: the reset repaints every header.
    m_indicatorRow = active ? ds->RecNo() : -1;
    endResetModel();
    emit modelRebuilt();
}

int TDataSetModel::fieldIndexOf(int column) const
{
    const int f = m_fieldIndex.value(column, -1);
    TDataSet *ds = dataSet();
    // The index dates from the last rebuild; checking it against the current FieldCount keeps a
    // stale index from reaching Fields().
    if (f < 0 || !ds || f >= ds->FieldCount())
        return -1;
    return f;
}

QString TDataSetModel::columnFieldName(int column) const
{
    // Out-of-range columns give an empty string in both branches; QStringList::value does the same
    // for field columns.
    if (!m_defined.isEmpty())
        return column >= 0 && column < m_defined.size() ? m_defined.at(column).FieldName() : QString();
    return m_fieldNames.value(column);
}

QString TDataSetModel::columnTitle(int column) const
{
    if (!m_defined.isEmpty())
        return column >= 0 && column < m_defined.size() ? m_defined.at(column).Title() : QString();
    return m_fieldNames.value(column);
}

QStringList TDataSetModel::columnPickList(int column) const
{
    // Only defined columns carry pick lists; field columns get an empty list.
    if (column >= 0 && column < m_defined.size())
        return m_defined.at(column).PickList();
    return {};
}

TField *TDataSetModel::columnField(int column) const
{
    const int f = fieldIndexOf(column);
    // fieldIndexOf is non-negative only when dataSet() is non-null, so the dereference holds.
    return f < 0 ? nullptr : dataSet()->Fields(f);
}

void TDataSetModel::setReadOnly(bool on)
{
    m_readOnly = on;
}

bool TDataSetModel::canEdit() const
{
    TDataSet *ds = dataSet();
    if (m_readOnly || !ds || !ds->Active() || !ds->CanModify())
        return false;
    // m_source is non-null here, because dataSet() returned a dataset only through it.
    return m_source->AutoEdit() || ds->editing();
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Never below 1. An empty or closed result still shows one row, and data() returns nothing for
    // it because its row is not below m_dataRows.
    return m_dataRows > 0 ? m_dataRows : 1;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_defined.isEmpty())
        return m_defined.size();
    // With no fields at all, the empty row still gets one cell.
    return m_fieldNames.isEmpty() ? 1 : m_fieldNames.size();
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    // The row bound also covers the empty row: with m_dataRows 0, row 0 gets no value.
    if (!index.isValid() || index.row() >= m_dataRows)
        return QVariant();
    const int f = fieldIndexOf(index.column());
    if (f < 0)
        return QVariant();
    TDataSet *ds = dataSet();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ds->rowText(index.row(), f);
    case Qt::TextAlignmentRole: {
        const TFieldType t = ds->Fields(f)->DataType();
        if (t == TFieldType::Integer || t == TFieldType::Float)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return columnTitle(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        // Only the current row's header carries a mark: "I" in Edit state, "*" in Insert state, an
        // arrow in Browse state.
        if (section != m_indicatorRow)
            return QString();
        switch (dataSet() ? dataSet()->State() : TDataSetState::Inactive) {
        case TDataSetState::Edit:
            return QStringLiteral("I");
        case TDataSetState::Insert:
            return QStringLiteral("*");
        case TDataSetState::Browse:
            return QStringLiteral("\u25B6");
        case TDataSetState::Inactive:
            break;
        }
        return QString();
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (canEdit() && fieldIndexOf(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetModel::setCellText(const QModelIndex &index, const QString &text)
{
    if (!index.isValid() || !canEdit())
        return false;
    TField *field = columnField(index.column());
    if (!field)
        return false;
    TDataSet *ds = dataSet();
    // A cell beyond the data rows, such as the empty row, never counts as unchanged.
    const bool sameText = index.row() < m_dataRows && ds->rowText(index.row(), field->Index()) == text;
    if (sameText && !ds->editing())
        return true;   // nothing typed: no edit state for an unchanged cell
    // Edit() fails when AutoEdit is off and the dataset is not editing. The field holds the
    // current row's values, so a cell on another row is refused.
    if (!m_source->Edit() || ds->RecNo() != index.row())
        return false;
    if (!sameText)
        field->SetAsString(text);
    return true;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return false;
    // The view calls setData and must not receive an exception, so it is turned into failed() and
    // false.
    try {
        return setCellText(index, value.toString());
    } catch (...) {
        emit failed(std::current_exception());
        return false;
    }
}

bool TDataSetModel::canFetchMore(const QModelIndex &parent) const
{
    TDataSet *ds = dataSet();
    return !parent.isValid() && ds && ds->Active() && !ds->allFetched();
}

void TDataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        dataSet()->fetchMore(FetchBatch);   // rowsAppended brings the new rows in
    } catch (...) {
        emit failed(std::current_exception());
    }
}

void TDataSetModel::fetchUntil(int rows)
{
    if (!canFetchMore(QModelIndex()) || m_dataRows >= rows)
        return;
    try {
        // Only the missing rows are fetched: with 10 rows known and rows 25, 15 are asked for.
        dataSet()->fetchMore(rows - m_dataRows);
    } catch (...) {
        emit failed(std::current_exception());
    }
}

void TDataSetModel::rowsAdded(int first, int count)
{
    if (count <= 0)
        return;
    QScopedValueRollback<bool> changing(m_changing, true);
    // From the empty state, the empty row 0 turns into the first data row. Only rows 1 to count-1
    // are inserted, and row 0 is repainted: count 3 inserts rows 1 and 2.
    if (m_dataRows == 0) {
        // The empty row becomes the first row of the result.
        if (count > 1) {
            beginInsertRows(QModelIndex(), 1, count - 1);
            m_dataRows = count;
            endInsertRows();
        } else {
            m_dataRows = 1;
        }
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    } else {
        // A row number beyond the end is clamped, so the rows are appended.
        first = qBound(0, first, m_dataRows);
        beginInsertRows(QModelIndex(), first, first + count - 1);
        m_dataRows += count;
        endInsertRows();
    }
    // Rows added above it shift the current row, so its mark is placed again.
    indicatorMoved();
}

void TDataSetModel::rowGone(int row)
{
    if (m_dataRows <= 0)
        return;
    QScopedValueRollback<bool> changing(m_changing, true);
    // Removing the only data row keeps the view's row as the empty row, only repainting it.
    if (m_dataRows == 1) {
        m_dataRows = 0;   // the last row leaves the empty row behind
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    } else {
        row = qBound(0, row, m_dataRows - 1);
        beginRemoveRows(QModelIndex(), row, row);
        --m_dataRows;
        endRemoveRows();
    }
    indicatorMoved();
}

void TDataSetModel::rowValuesChanged(int row)
{
    // The empty row is accepted too, since rowCount counts it.
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TDataSetModel::indicatorMoved()
{
    TDataSet *ds = dataSet();
    const int old = m_indicatorRow;
    m_indicatorRow = ds && ds->Active() ? ds->RecNo() : -1;
    const int rows = rowCount();
    // The old row's header is repainted even when the row stays the same, because a state change
    // alone changes its mark; the new row is repainted only when it differs, so no header is
    // signalled twice.
    if (old >= 0 && old < rows)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (m_indicatorRow >= 0 && m_indicatorRow < rows && m_indicatorRow != old)
        emit headerDataChanged(Qt::Vertical, m_indicatorRow, m_indicatorRow);
}
