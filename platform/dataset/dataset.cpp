/*
 * Implements a cursor over a query result. TDataSet opens a cursor through openCursor, builds one
 * TField per field definition and fetches rows into a RowStore lazily: one row at Open, then more
 * as navigation, Append or fetchMore reaches the end of what is held. TField reads the current row
 * through rowValue and writes only into the edit buffer through setBufferValue. Edit, Insert and
 * Append fill that buffer, Post hands it to postRow and Cancel discards it. CheckBrowseMode runs
 * before each move and posts a modified buffer or cancels an untouched one. Signals tell bound
 * controls about state, the current row and row changes.
 */
#include "dataset/dataset.h"

#include "core/convert.h"
#include "core/exceptions.h"
#include "core/formatsettings.h"

#include <QDate>
#include <QDateTime>

#include <new>

using app::FormatSettings;

// ---------------------------------------------------------------- TField

TField::TField(TDataSet *dataSet, int index, TFieldDef def)
    : m_dataSet(dataSet), m_index(index), m_def(std::move(def))
{
}

QVariant TField::Value() const
{
    // A negative RecNo gives a null value without asking rowValue.
    const int row = m_dataSet->RecNo();
    if (row < 0)
        return QVariant();
    return m_dataSet->rowValue(row, m_index);
}

bool TField::IsNull() const
{
    return Value().isNull();
}

QString TField::AsString() const
{
    return textOf(m_def.type, Value());
}

QString TField::textOf(TFieldType type, const QVariant &value)
{
    // Null and invalid values print as empty text in every field type.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (type) {
    case TFieldType::Float:
        return FormatSettings::floatToStr(value.toDouble());
    case TFieldType::Integer:
        return QString::number(value.toLongLong());
    case TFieldType::Date:
        if (value.canConvert<QDate>() && value.toDate().isValid())
            return FormatSettings::dateToStr(value.toDate());
        // A Date field holding something that is not a valid date falls back to the variant's own
        // text instead of failing.
        return value.toString();
    case TFieldType::DateTime:
        if (value.toDateTime().isValid())
            return FormatSettings::dateTimeToStr(value.toDateTime());
        return value.toString();
    case TFieldType::String:
    case TFieldType::Unknown:
        break;
    }
    // String and Unknown fields still print a stored double with floatToStr, so numbers get the
    // locale's separator.
    if (value.typeId() == QMetaType::Double)
        return FormatSettings::floatToStr(value.toDouble());
    return value.toString();
}

QVariant TField::fitToSize(const TFieldDef &def, const QVariant &value)
{
    // Only strings in String or Unknown fields with a positive size are cut; everything else, and
    // text within the size, passes unchanged.
    if ((def.type != TFieldType::String && def.type != TFieldType::Unknown) || def.size <= 0
        || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (text.size() <= def.size)
        return value;
    // The size counts characters, not UTF-16 units. With size 3, a text made of a, one
    // surrogate-pair character, b and c keeps a, that character and b: four units.
    return leftCharacters(text, def.size);
}

namespace {
// UTF-16 units of the character at i.
qsizetype unitsAt(const QString &text, qsizetype i)
{
    // An unpaired surrogate counts as a one-unit character, so malformed text still advances.
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}
} // namespace

int characterCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i))
        ++count;
    return count;
}

QString leftCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    // Stops when the text runs out, so a count beyond the text returns the whole text.
    for (int chars = 0; chars < count && end < text.size(); ++chars)
        end += unitsAt(text, end);
    return text.left(end);
}

QVariant TField::valueFromText(const QString &text) const
{
    switch (m_def.type) {
    case TFieldType::String:
    case TFieldType::Unknown:
        return fitToSize(m_def, text);
    case TFieldType::Integer:
        // Only truly empty text gives null for numbers; blanks alone reach StrToInt64 or
        // StrToFloat, which throw on them.
        if (text.isEmpty())
            return QVariant();
        return qlonglong(StrToInt64(text));
    case TFieldType::Float:
        if (text.isEmpty())
            return QVariant();
        return double(StrToFloat(text));
    case TFieldType::Date: {
        if (text.trimmed().isEmpty())
            return QVariant();
        const QDate d = FormatSettings::strToDate(text);
        if (!d.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
        return d;
    }
    case TFieldType::DateTime: {
        if (text.trimmed().isEmpty())
            return QVariant();
        // The first blank-separated part must be a date in the short format. Whatever follows is
        // read as H:mm:ss, and a missing or unreadable time becomes midnight instead of an error.
        const QDate d = FormatSettings::strToDate(text.section(QLatin1Char(' '), 0, 0));
        if (!d.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
        const QTime t = QTime::fromString(text.section(QLatin1Char(' '), 1), QStringLiteral("H:mm:ss"));
        return QDateTime(d, t.isValid() ? t : QTime(0, 0));
    }
    }
    return text;
}

void TField::SetValue(const QVariant &value)
{
    // Values pass through fitToSize on the way in, and setBufferValue throws when the dataset is
    // not editing.
    m_dataSet->setBufferValue(m_index, fitToSize(m_def, value));
}

void TField::SetAsString(const QString &text)
{
    // Conversion errors are thrown before the buffer is touched, so bad text leaves the field's
    // previous value.
    m_dataSet->setBufferValue(m_index, valueFromText(text));
}

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(QObject *owner) : QObject(owner) {}

TDataSet::~TDataSet() = default;

QString TDataSet::componentName() const
{
    return objectName();
}

void TDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(componentName() + QStringLiteral(": Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkBrowse() const
{
    checkActive();
}

void TDataSet::SetActive(bool on)
{
    if (on)
        Open();
    else
        Close();
}

void TDataSet::clearResult()
{
    // Leaves an empty result: no fields, no rows, no current row and both ends set. m_allFetched
    // is also set, so fetchOne does nothing until Open clears it.
    m_fields.clear();
    m_rows.reset(0);
    m_buffer.clear();
    m_current = -1;
    m_eof = true;
    m_bof = true;
    m_allFetched = true;
    m_modified = false;
}

void TDataSet::setState(TDataSetState s)
{
    // Emits stateChanged only on a real change, so repeated calls stay quiet.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void TDataSet::Open()
{
    if (Active())
        return;
    clearResult();
    QVector<TFieldDef> defs;
    try {
        defs = openCursor();
        // Rows are wider than the field list by hiddenColumns(). rowValue refuses columns at or
        // past FieldCount, so fields never reach those extra values.
        m_rows.reset(int(defs.size()) + hiddenColumns());
        for (int i = 0; i < defs.size(); ++i)
            m_fields.push_back(std::make_unique<TField>(this, i, defs.at(i)));
        // Reading the first row right away lets Eof and IsEmpty answer correctly straight after
        // opening.
        m_allFetched = false;
        fetchOne(nullptr);
    } catch (...) {
        // The open's failure is the one to report. A cursor that failed while
        // opening holds nothing that its close could lose, so a failure of
        // that close is dropped rather than put in the first one's place.
        try {
            closeCursor();
        } catch (...) {
        }
        clearResult();
        throw;
    }
    // The state is set directly, not through setState, so dataSetChanged goes out first and
    // stateChanged exactly once, followed by the new current row.
    m_current = m_rows.rowCount() > 0 ? 0 : -1;
    m_eof = m_current < 0;
    m_bof = true;
    m_state = TDataSetState::Browse;
    emit dataSetChanged();
    emit stateChanged();
    emit currentChanged(m_current);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    try {
        // Even when the cursor fails to close, the dataset ends inactive and its controls are told
        // before the failure is rethrown. Only the success path reports the current row as -1.
        closeCursor();
    } catch (...) {
        clearResult();
        m_state = TDataSetState::Inactive;
        emit dataSetChanged();
        emit stateChanged();
        throw;
    }
    clearResult();
    m_state = TDataSetState::Inactive;
    emit dataSetChanged();
    emit stateChanged();
    emit currentChanged(-1);
}

void TDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    // resultCurrent() decides whether the held rows are still good. If they are, the refresh only
    // rewinds to the first row; otherwise the cursor is reopened.
    if (resultCurrent()) {
        // The rows stay; the controls hear what an open tells them.
        m_current = m_rows.rowCount() > 0 ? 0 : -1;
        m_eof = m_current < 0;
        m_bof = true;
        emit dataSetChanged();
        emit stateChanged();
        emit currentChanged(m_current);
        return;
    }
    Close();
    Open();
}

bool TDataSet::fetchRow(QVector<QVariant> &)
{
    // Without an override, every fetch ends the result at once, leaving it empty.
    return false;
}

bool TDataSet::fetchInto(RowStore::Builder &row)
{
    // values is sized to the full stored width, hidden columns included, and each value goes to
    // the row builder in column order.
    QVector<QVariant> values(m_rows.width());
    if (!fetchRow(values))
        return false;
    for (const QVariant &v : std::as_const(values))
        row.addVariant(v);
    return true;
}

bool TDataSet::fetchOne(int *position)
{
    // Once the result is complete or a fetch has failed, no further read is tried.
    if (m_allFetched)
        return false;
    try {
        if (!fetchInto(m_rows.builder())) {
            m_allFetched = true;
            return false;
        }
        int row = m_rows.rowCount();
        // An inserted row at the end stays last: fetched rows go before it.
        const bool beforeInserted = m_state == TDataSetState::Insert && m_current == row - 1 && row > 0;
        if (beforeInserted)
            --row;
        m_rows.insertBuilt(row);
        if (beforeInserted)
            ++m_current;
        if (position)
            *position = row;
        return true;
    } catch (const std::bad_alloc &) {
        // The rows read so far stay; the rest of the result is not read.
        m_allFetched = true;
        throw EDatabaseError(componentName() + QStringLiteral(": Insufficient memory for this operation"));
    } catch (...) {
        // Any other failure also ends fetching for this result before it propagates.
        m_allFetched = true;
        throw;
    }
}

int TDataSet::fetchRows(int count)
{
    // Fetched rows form one block (at the end, or just before an appended
    // row), announced once.
    int first = -1;
    int added = 0;
    // Example: three rows fetched at positions 10, 11 and 12 emit rowsAppended(10, 12) once.
    // Nothing is emitted when no row came, or while the dataset is still inactive, as during Open.
    auto announce = [&] {
        if (added > 0 && m_state != TDataSetState::Inactive)
            emit rowsAppended(first, first + added - 1);
    };
    try {
        int pos = -1;
        // A negative count reads to the end of the result.
        while ((count < 0 || added < count) && fetchOne(&pos)) {
            if (first < 0)
                first = pos;
            ++added;
        }
    } catch (...) {
        // Rows that arrived before a failure are still announced, then the failure goes on.
        announce();
        throw;
    }
    announce();
    return added;
}

void TDataSet::fetchUntil(int row)
{
    // Example: with four rows held, asking for row 9 fetches six more, reaching index 9 if the
    // result has it.
    if (m_rows.rowCount() <= row)
        fetchRows(row + 1 - m_rows.rowCount());
}

int TDataSet::fetchMore(int count)
{
    // Returns 0 without reading on a closed dataset or for a non-positive count. Otherwise it
    // returns the number actually fetched, which is smaller at the end of the result.
    if (!Active() || count <= 0)
        return 0;
    return fetchRows(count);
}

bool TDataSet::IsEmpty() const
{
    return m_rows.rowCount() == 0;
}

void TDataSet::moveCursor(int row, bool bof, bool eof)
{
    m_current = row;
    m_bof = bof;
    m_eof = eof;
    emit currentChanged(row);
}

void TDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    const bool empty = m_rows.rowCount() == 0;
    // On an empty dataset the cursor goes to -1 with both ends set.
    moveCursor(empty ? -1 : 0, true, empty);
}

void TDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    // The whole rest of the result is read first, so the last row is the true last one.
    fetchRows(-1);
    moveCursor(m_rows.rowCount() - 1, m_rows.rowCount() == 0, true);
}

void TDataSet::Next()
{
    checkActive();
    CheckBrowseMode();
    // Stepping past the last held row fetches one more. Only when none comes does the cursor stay
    // put and Eof turn true.
    if (m_current + 1 < m_rows.rowCount() || fetchRows(1) > 0)
        moveCursor(m_current + 1, false, false);
    else
        moveCursor(m_current, m_bof, true);
}

void TDataSet::Prior()
{
    checkActive();
    CheckBrowseMode();
    // At the first row, or with no rows, the cursor stays put and Bof turns true while Eof is
    // unchanged.
    if (m_current > 0)
        moveCursor(m_current - 1, false, false);
    else
        moveCursor(m_current, true, m_eof);
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    int moved = 0;
    // Both ends are cleared first and set again only when the walk hits one. A distance of 0
    // therefore just clears them on a non-empty dataset.
    m_bof = false;
    m_eof = false;
    // Example: on row 2 of four fully fetched rows, MoveBy(5) moves one row, sets Eof and returns
    // 1. MoveBy(-5) moves two rows, sets Bof and returns -2.
    if (distance > 0) {
        while (moved < distance) {
            if (m_current + 1 < m_rows.rowCount() || fetchRows(1) > 0) {
                ++m_current;
                ++moved;
            } else {
                m_eof = true;
                break;
            }
        }
    } else {
        while (moved > distance) {
            if (m_current > 0) {
                --m_current;
                --moved;
            } else {
                m_bof = true;
                break;
            }
        }
    }
    if (m_rows.rowCount() == 0)
        m_bof = m_eof = true;
    emit currentChanged(m_current);
    return moved;
}

void TDataSet::SetRecNo(int row)
{
    checkActive();
    if (row == m_current)
        return;
    // row counts the rows as they stand now; an untouched inserted row that
    // leaving it drops shifts the rows behind it up by one.
    UpdateRecord();
    // Read after UpdateRecord, because its handlers may write into the buffer and so keep an
    // inserted row that would otherwise be dropped.
    const bool dropsInsert = m_state == TDataSetState::Insert && !m_modified;
    const int insertedAt = m_current;
    CheckBrowseMode();
    // Example: an untouched row was inserted at 3 and the target is 6. After the drop, the old row
    // 6 sits at 5.
    if (dropsInsert && row > insertedAt)
        --row;
    fetchUntil(row);
    if (m_rows.rowCount() == 0)
        return;
    // Targets past the end clamp to the last row and negative ones to the first; MoveBy then does
    // the move and sends its signals.
    row = qBound(0, row, m_rows.rowCount() - 1);
    if (row != m_current)
        MoveBy(row - m_current);
}

TField *TDataSet::FindField(const QString &name) const
{
    // Names match case-insensitively, and the first match wins.
    for (const auto &f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *f = FindField(name))
        return f;
    throw EDatabaseError(componentName() + QStringLiteral(": Field '%1' not found").arg(name));
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->FieldName();
    return names;
}

QVariant TDataSet::rowValue(int row, int column) const
{
    if (row < 0 || row >= m_rows.rowCount() || column < 0 || column >= FieldCount())
        return QVariant();
    // While editing, the current row reads from the edit buffer, so fields show unposted input.
    if (row == m_current && editing())
        return m_buffer.value(column);
    return m_rows.at(row, column);
}

QString TDataSet::rowText(int row, int column) const
{
    if (column < 0 || column >= FieldCount())
        return QString();
    return TField::textOf(Fields(column)->DataType(), rowValue(row, column));
}

// ---------------------------------------------------------------- editing

void TDataSet::postRow(int, QVector<QVariant> &, bool)
{
    // Refuses every change by default. Post stores values only after this returns, so an override
    // may change them and the changed values are kept.
    throw EDatabaseError(componentName() + QStringLiteral(": Cannot modify a read-only dataset"));
}

void TDataSet::deleteRow(int, const QVector<QVariant> &)
{
    throw EDatabaseError(componentName() + QStringLiteral(": Cannot modify a read-only dataset"));
}

static void checkCanModify(const TDataSet *ds)
{
    if (!ds->CanModify())
        throw EDatabaseError(ds->objectName() + QStringLiteral(": Cannot modify a read-only dataset"));
}

void TDataSet::Edit()
{
    checkActive();
    if (editing())
        return;
    checkCanModify(this);
    // Editing an empty dataset starts an insert instead.
    if (m_rows.rowCount() == 0) {
        Insert();
        return;
    }
    // The buffer is a copy of the current row; the stored row stays as it is until Post.
    m_buffer = m_rows.row(m_current);
    m_modified = false;
    setState(TDataSetState::Edit);
}

void TDataSet::Insert()
{
    checkActive();
    checkCanModify(this);
    CheckBrowseMode();
    // The new row goes at the current position, or at 0 when there is no current row.
    startInsert(m_current < 0 ? 0 : m_current);
}

void TDataSet::Append()
{
    checkActive();
    checkCanModify(this);
    CheckBrowseMode();
    // All rows are fetched first, so the appended row really is last.
    fetchRows(-1);
    startInsert(m_rows.rowCount());
}

// A new, empty row at pos becomes the current row, in insert state.
void TDataSet::startInsert(int pos)
{
    m_buffer = QVector<QVariant>(m_rows.width());
    // The empty row enters the store at once, so rowCount and navigation count it; Cancel takes it
    // out again.
    m_rows.insert(pos, m_buffer);
    m_current = pos;
    m_modified = false;
    m_bof = m_eof = false;
    m_state = TDataSetState::Insert;
    emit rowInserted(pos);
    emit stateChanged();
    emit currentChanged(pos);
}

void TDataSet::Post()
{
    if (!editing())
        return;
    // Controls write their pending input first, and a refusal there throws before anything is
    // posted.
    UpdateRecord();
    const bool inserted = m_state == TDataSetState::Insert;
    QVector<QVariant> values = m_buffer;
    postRow(m_current, values, inserted);   // a refusal leaves the row in editing
    // The stored row takes the values as postRow left them.
    m_rows.set(m_current, values);
    m_buffer.clear();
    m_modified = false;
    setState(TDataSetState::Browse);
    emit rowChanged(m_current);
}

void TDataSet::Cancel()
{
    if (m_state == TDataSetState::Insert) {
        const int pos = m_current;
        m_rows.remove(pos);
        m_buffer.clear();
        m_modified = false;
        m_state = TDataSetState::Browse;
        // Example: a row was inserted at 5, giving six rows. After removal five remain and the
        // cursor goes to 4. An empty dataset gets -1 and both ends set.
        m_current = qMin(pos, m_rows.rowCount() - 1);
        m_eof = m_bof = m_rows.rowCount() == 0;
        emit rowRemoved(pos);
        emit stateChanged();
        emit currentChanged(m_current);
    } else if (m_state == TDataSetState::Edit) {
        m_buffer.clear();
        m_modified = false;
        setState(TDataSetState::Browse);
        emit rowChanged(m_current);
    }
}

void TDataSet::Delete()
{
    checkActive();
    // A pending insert is simply dropped, without calling deleteRow.
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    checkCanModify(this);
    if (m_rows.rowCount() == 0)
        throw EDatabaseError(componentName() + QStringLiteral(": Cannot perform this operation on an empty dataset"));
    // Unposted edits are thrown away, and the stored row is then deleted.
    if (m_state == TDataSetState::Edit)
        Cancel();
    const int pos = m_current;
    // deleteRow runs before the row leaves the store, so its failure leaves the row in place.
    deleteRow(pos, m_rows.row(pos));
    m_rows.remove(pos);
    // Keeps the current row in range while rowRemoved handlers run; it is computed again after the
    // extra fetch below.
    m_current = qMin(pos, m_rows.rowCount() - 1);
    emit rowRemoved(pos);
    // The row that takes the deleted one's place may not be fetched yet.
    if (pos >= m_rows.rowCount())
        fetchRows(1);
    m_current = qMin(pos, m_rows.rowCount() - 1);
    m_eof = m_rows.rowCount() == 0;
    m_bof = m_rows.rowCount() == 0;
    emit currentChanged(m_current);
}

void TDataSet::UpdateRecord()
{
    if (!editing())
        return;
    // A leftover refusal is cleared, so only those raised during this emit count.
    m_refusal = nullptr;
    emit updateRecord();
    // Every connected handler has run before the first refusal is rethrown. It is cleared first,
    // so the next call starts clean.
    if (m_refusal) {
        const std::exception_ptr failure = m_refusal;
        m_refusal = nullptr;
        std::rethrow_exception(failure);
    }
}

void TDataSet::refuseUpdate(std::exception_ptr failure)
{
    // Only the first refusal of one updateRecord round is kept; later ones are dropped.
    if (!m_refusal)
        m_refusal = std::move(failure);
}

void TDataSet::CheckBrowseMode()
{
    if (editing()) {
        UpdateRecord();
        // An untouched buffer is cancelled, which also removes an untouched inserted row.
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

QVariant TDataSet::bufferValue(int column) const
{
    // An out-of-range column gives an empty QVariant.
    return m_buffer.value(column);
}

void TDataSet::setBufferValue(int column, const QVariant &value)
{
    if (!editing())
        throw EDatabaseError(componentName() + QStringLiteral(": Dataset not in edit or insert mode"));
    // A column outside the buffer is ignored without marking the row modified.
    if (column < 0 || column >= m_buffer.size())
        return;
    m_buffer[column] = value;
    m_modified = true;
    emit rowChanged(m_current);
}
