#pragma once

// TDBGrid: a QTableView over the rows of its data source's dataset.
//
//   DBGrid1->SetDataSource(DataSource1);
//   DBGrid1->Columns().Add("ID", "Артикул");                      // defined columns
//   DBGrid1->Columns().Add("ContrType", "Тип", {"Клієнт", "Постач."}); // with a pick list
//   app::bind(DBGrid1, &TDBGrid::cellClick, this, &TForm1::DBGrid1CellClick);
//   int noted = DBGrid1->SelectedIndex();
//   DBGrid1->SetSelectedIndex(0);
//   QString n = DBGrid1->SelectedField()->AsString();
//   DBGrid1->SetSelectedIndex(noted);
//
// With no columns defined it shows one column per field, titled with the
// field's name. The vertical header is the row indicator (current row, "I"
// while editing, "*" while inserting). An empty or closed result shows one
// empty row. After every open or refresh the grid holds the rows that fill its
// viewport (all of them when fewer), whatever its sideways scroll; further
// rows are fetched as the view scrolls.
//
// On a live result (not ReadOnly): typing into a cell starts editing when the
// data source's AutoEdit allows (the first key replaces the cell's text, in a
// pick-list cell too), and Backspace opens the editor cleared; a click on the
// current cell or F2 opens its editor; a pick-list editor is at least as wide
// as its longest item, and so is its drop-down;
// Enter posts, Esc cancels, leaving the row posts; Tab moves between cells
// (past the last cell of the last row it appends a row, as Down there does; it
// never wraps to the top); Insert inserts one; Ctrl+Delete deletes the current
// row after a confirmation; an inserted row left untouched is dropped when the
// focus leaves the grid. A text field's editor takes at most the field's
// declared size. Failures show the error box; a refused post keeps the row in
// editing. A cell text that its field cannot take (letters in a number) is
// refused where it was typed: leaving the cell, the row or the grid, and any
// post, stop at the error box, with the editor keeping the text and the focus
// and nothing of the row written.
//
// cellClick(column) comes when the user releases the left button over a data
// cell that was not the current cell, after its row became current and its
// column selected; never for the title row, the indicator or the current cell.

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include "dbctrls/datasetmodel.h"

class TDBGrid;

class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid *grid) : m_grid(grid) {}
    void Add(const QString &fieldName, const QString &title, const QStringList &pickList = {});
    int Count() const;
    const TColumn &operator[](int i) const;
    void Clear();

private:
    TDBGrid *m_grid;
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_source; }

    TDBGridColumns &Columns() { return m_columns; }
    void addColumn(const QString &fieldName, const QString &title, const QStringList &pickList = {});

    bool ReadOnly() const;
    void SetReadOnly(bool on);

    // The selected column (0 = first data column). Setting it keeps the row
    // and scrolls sideways just far enough to show the column.
    int SelectedIndex() const;
    void SetSelectedIndex(int column);
    // The field of the selected column; nullptr when the dataset lacks it.
    TField *SelectedField() const;

    TDataSetModel *dataModel() const { return m_model; }
    // Typing never jumps to a row whose text starts with the typed letters.
    void keyboardSearch(const QString &) override {}

signals:
    void cellClick(int column);
    void dblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    void updateGeometries() override;
    void verticalScrollbarValueChanged(int value) override;

private:
    friend class TDBGridColumns;
    friend class TDBGridDelegate;

    TDataSet *dataSet() const;
    bool canChange() const;     // rows may be inserted, appended, deleted
    bool beginEdit();           // dataset into edit state as AutoEdit allows
    int textLimit(int column) const;   // declared size of a text field; 0 for none
    // The open cell editor's text into its field; throws when the field refuses it.
    void writeEditorText();
    // writeEditorText, a refusal shown in the error box with the editor
    // keeping its text and the focus; false then.
    bool takeEditorText();
    bool editorHasFocus() const;
    void postRow();
    void cancelRow();
    void insertRow();
    void deleteRow();
    bool appendAtEnd();
    void focusMoved(QWidget *old, QWidget *now);
    void syncFromDataSet();
    // Fetches the rows that the viewport has room for below its top row,
    // whatever its sideways scroll (Qt's view fetches only while the first
    // column of the last row is in sight). rebuilt: called as the model
    // announces its new rows.
    void fillViewport(bool rebuilt = false);
    void saveWidths();
    void restoreWidths();
    QStringList widthKey() const;

    TDataSetModel *m_model;
    QPointer<TDataSource> m_source;
    QVector<QMetaObject::Connection> m_links;
    TDBGridColumns m_columns;
    int m_selected = 0;
    bool m_syncing = false;
    bool m_moving = false;
    QPointer<QWidget> m_editor;   // the open cell editor
    QPersistentModelIndex m_editorIndex;
    QPersistentModelIndex m_pressed;
    bool m_pressedWasCurrent = false;
    QStringList m_savedKey;
    QVector<int> m_savedWidths;
};
