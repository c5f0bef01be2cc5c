#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <exception>
#include <memory>
#include <vector>

#include "dataset/rowstore.h"

class TDataSet;

// Integer is the large-integer field: 64-bit values, as an SQLite INTEGER holds.
enum class TFieldType { String, Integer, Float, Date, DateTime, Unknown };

struct TFieldDef {
    QString name;
    TFieldType type = TFieldType::String;
    int size = 0;   // declared width of a text column; 0 for none
};

// A column of a dataset's result, read and written through the current row.
class TField {
public:
    TField(TDataSet *dataSet, int index, TFieldDef def);

    const QString &FieldName() const { return m_def.name; }
    TFieldType DataType() const { return m_def.type; }
    int Size() const { return m_def.size; }
    int Index() const { return m_index; }
    TDataSet *DataSet() const { return m_dataSet; }

    // Value of the current row (the edit buffer while editing); null when no row is current.
    QVariant Value() const;
    bool IsNull() const;
    // Default text form: numbers with the locale's decimal separator, dates
    // in the short-date format, a null as the empty text.
    QString AsString() const;

    // Only while the dataset is in edit or insert state.
    void SetValue(const QVariant &value);
    // Converts the text to the field's kind (EConvertError when it does not).
    void SetAsString(const QString &text);

    static QString textOf(TFieldType type, const QVariant &value);
    // A text value of a text column cut to the column's declared width, in
    // characters: a character outside the Basic Multilingual Plane (two UTF-16
    // units) counts once and is never split. Anything else passes unchanged.
    static QVariant fitToSize(const TFieldDef &def, const QVariant &value);
    // Text to a value of the kind; a text column keeps at most its declared width.
    QVariant valueFromText(const QString &text) const;

private:
    TDataSet *m_dataSet;
    int m_index;
    TFieldDef m_def;
};

enum class TDataSetState { Inactive, Browse, Edit, Insert };

// Cursor over a result that a backend fetches row by row, as consumers ask
// for rows. Rows read so far stay in a row store, so the grid can scroll back.
// Backends (a local SQL query, a Firebird query) implement the protected hooks.
class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    // --- life cycle
    bool Active() const { return m_state != TDataSetState::Inactive; }
    void SetActive(bool on);
    void Open();
    void Close();      // discards the result and any unposted row
    // Runs the statement again (keeps the rows where the backend knows that
    // nothing changed since); the first row becomes current.
    void Refresh();
    TDataSetState State() const { return m_state; }
    bool editing() const { return m_state == TDataSetState::Edit || m_state == TDataSetState::Insert; }

    // --- cursor
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const;
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    int RecNo() const { return m_current; }   // 0-based; -1 when no row
    // Fetches as needed; row counts the rows as they stand before the call.
    void SetRecNo(int row);

    // --- fields
    int FieldCount() const { return int(m_fields.size()); }
    TField *Fields(int i) const { return m_fields.at(size_t(i)).get(); }
    TField *FindField(const QString &name) const;    // case-insensitive
    TField *FieldByName(const QString &name) const;  // "<Name>: Field 'x' not found"
    QStringList FieldNames() const;

    // --- rows for data-aware controls
    int rowCount() const { return m_rows.rowCount(); }  // read so far, with an inserted row
    bool allFetched() const { return m_allFetched; }
    int fetchMore(int count);                            // rows added
    QVariant rowValue(int row, int column) const;        // edit buffer for the current row
    QString rowText(int row, int column) const;

    // --- editing (live results only)
    virtual bool CanModify() const { return false; }
    void Edit();
    void Insert();    // before the current row
    void Append();    // after the last row
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return m_modified; }
    // Posts a modified row, cancels an untouched one; nothing in browse state.
    void CheckBrowseMode();
    // While editing, asks the controls to write what they hold into the row
    // (updateRecord); Post, CheckBrowseMode and SetRecNo do it first. A
    // control whose text its field cannot take refuses the update, and
    // UpdateRecord throws that failure, so the post or move stops before
    // anything of the row is written.
    void UpdateRecord();
    // Called by a control during updateRecord; the first refusal counts.
    void refuseUpdate(std::exception_ptr failure);

    // Used by TField while editing.
    QVariant bufferValue(int column) const;
    void setBufferValue(int column, const QVariant &value);

signals:
    void stateChanged();              // inactive, browse, edit, insert
    void dataSetChanged();            // the rows were replaced (open, close, refresh)
    void rowsAppended(int first, int last);
    void rowChanged(int row);         // values of one row changed
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentChanged(int row);     // another row became current
    void updateRecord();              // controls write their pending text now

protected:
    // Runs the statement and returns the result's visible columns. A backend
    // may keep further hidden values per row (hiddenColumns()).
    virtual QVector<TFieldDef> openCursor() = 0;
    // The next row written into row, its visible values and then its hidden
    // ones, in column order; false at the end. By default the row is taken
    // from fetchRow.
    virtual bool fetchInto(RowStore::Builder &row);
    // The next row; false at the end. values has FieldCount()+hiddenColumns() slots.
    virtual bool fetchRow(QVector<QVariant> &values);
    virtual void closeCursor() = 0;
    virtual int hiddenColumns() const { return 0; }
    // True when running the statement again now would give the rows it
    // gave: Refresh then keeps them.
    virtual bool resultCurrent() { return false; }
    // Writes a posted row; values hold the new row, hidden values included,
    // and may be adjusted (widths cut, keys given). Throws when refused.
    virtual void postRow(int row, QVector<QVariant> &values, bool inserted);
    virtual void deleteRow(int row, const QVector<QVariant> &values);

    QString componentName() const;
    // A row's values as read or last posted, without the edit buffer.
    QVariant storedValue(int row, int column) const { return m_rows.at(row, column); }
    void checkActive() const;
    void checkBrowse() const;

private:
    bool fetchOne(int *position);   // quiet; position of the new row
    int fetchRows(int count);       // count < 0: to the end; one rowsAppended
    void fetchUntil(int row);
    // Sets the current row and the Bof and Eof flags, then announces the row once.
    void moveCursor(int row, bool bof, bool eof);
    void setState(TDataSetState s);
    void clearResult();
    void startInsert(int pos);

    TDataSetState m_state = TDataSetState::Inactive;
    std::vector<std::unique_ptr<TField>> m_fields;
    RowStore m_rows;
    QVector<QVariant> m_buffer;   // edited or inserted row
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_allFetched = true;
    bool m_modified = false;
    std::exception_ptr m_refusal;   // set by a control during updateRecord
};

// True for a dataset in edit or insert state; false for none.
inline bool isEditing(const TDataSet *ds)
{
    return ds && ds->editing();
}

// Characters of a text as a text column counts them: a character outside the
// Basic Multilingual Plane (two UTF-16 units) counts once.
int characterCount(const QString &text);
// The text's first count characters; never half of one.
QString leftCharacters(const QString &text, int count);
