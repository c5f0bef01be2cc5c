#pragma once

// TDBEdit: a line edit that shows one field of its data source's current row.
//
//   DBEdit1->SetDataSource(DataSource1);
//   DBEdit1->SetDataField("ID");
//
// It is read-only unless the result can be modified (a read-only result, a
// closed dataset or a missing field leave the text as the field gives it).
// On a live result typing puts the dataset into edit state (AutoEdit), and
// Enter or leaving the edit writes the text to the field and posts the row;
// Esc cancels. A failure shows the error box and keeps the row in editing.

#include <QLineEdit>
#include <QPointer>

#include "dbctrls/datasource.h"

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_source; }
    void SetDataField(const QString &name);
    const QString &DataField() const { return m_dataField; }
    TField *Field() const;   // nullptr while the dataset is closed or lacks the field

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void updateReadOnly();
    void typed();
    void finish();

    QPointer<TDataSource> m_source;
    QVector<QMetaObject::Connection> m_links;
    QString m_dataField;
    bool m_modified = false;
    bool m_writing = false;
};
