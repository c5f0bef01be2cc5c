#pragma once

// TDataSetModel is the table model that a grid shows: one row per row fetched
// so far (one empty row while the result is empty or closed), one column per
// defined column or, with none defined, per field. It fetches further rows
// only when the view asks (canFetchMore/fetchMore). It shows no message box:
// what fails in the calls that Qt's view makes it reports through failed().

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <exception>

#include "dbctrls/datasource.h"

// A grid column: the field it shows, its title and the values that its cell
// editor offers in a drop-down.
class TColumn {
public:
    TColumn() = default;
    TColumn(QString fieldName, QString title, QStringList pickList = {})
        : m_fieldName(std::move(fieldName)), m_title(std::move(title)), m_pickList(std::move(pickList))
    {
    }
    const QString &FieldName() const { return m_fieldName; }
    const QString &Title() const { return m_title; }
    const QStringList &PickList() const { return m_pickList; }

private:
    QString m_fieldName;
    QString m_title;
    QStringList m_pickList;
};

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FetchBatch = 64;

    explicit TDataSetModel(QObject *parent = nullptr);

    void setDataSource(TDataSource *source);
    TDataSource *dataSource() const { return m_source; }
    TDataSet *dataSet() const;

    // Defined columns; an empty list shows one column per field.
    void setColumns(const QVector<TColumn> &columns);
    const QVector<TColumn> &definedColumns() const { return m_defined; }
    QString columnFieldName(int column) const;
    QString columnTitle(int column) const;
    QStringList columnPickList(int column) const;
    TField *columnField(int column) const;   // nullptr when the field is missing

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // The user may change rows: not read-only, an active dataset that can be
    // modified, and AutoEdit on or the dataset already editing.
    bool canEdit() const;

    // Rows of the result as the model knows them (0 for an empty result,
    // which still shows one empty row).
    int dataRowCount() const { return m_dataRows; }
    // True while rows come, go or are replaced: a view's current index moves
    // then by itself, not by the user.
    bool changingRows() const { return m_changing; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the text of a cell to its field, first putting the dataset into
    // edit state as AutoEdit allows; an unchanged text starts no editing.
    // False when the cell cannot be changed; throws when the field cannot
    // take the text or the dataset refuses the edit.
    bool setCellText(const QModelIndex &index, const QString &text);
    // setCellText; a failure is reported through failed(), and false returned.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Fetches until the model holds at least rows rows or the result ends; a
    // failure is reported through failed().
    void fetchUntil(int rows);

signals:
    // After the rows were replaced (open, close, refresh, another dataset).
    void modelRebuilt();
    // A failure in setData or fetchMore, which the view calls and which may
    // not throw into it; the grid shows it in the error box.
    void failed(std::exception_ptr failure);

private:
    void rebuild();
    void rowsAdded(int first, int count);
    void rowGone(int row);
    void rowValuesChanged(int row);
    void indicatorMoved();
    int fieldIndexOf(int column) const;

    QPointer<TDataSource> m_source;
    QVector<QMetaObject::Connection> m_links;
    QVector<TColumn> m_defined;
    QStringList m_fieldNames;    // fields of the dataset at the last rebuild
    QVector<int> m_fieldIndex;   // per column: field index, or -1
    int m_dataRows = 0;
    int m_indicatorRow = -1;
    bool m_readOnly = false;
    bool m_changing = false;
};
