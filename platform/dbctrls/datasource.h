#pragma once

// TDataSource links one dataset to its data-aware controls and relays the
// dataset's signals to them; AutoEdit (on by default) lets a control put the
// dataset into edit state when the user types into it.
//
//   DataSource1 = new TDataSource(this);
//   DataSource1->setObjectName("DataSource1");
//   DataSource1->SetDataSet(Query1);
//   DBGrid1->SetDataSource(DataSource1);

#include <QObject>
#include <QPointer>
#include <QVector>

#include "dataset/dataset.h"

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner = nullptr);

    void SetDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const { return m_dataSet; }

    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool on) { m_autoEdit = on; }

    // Inactive when no dataset is linked.
    TDataSetState State() const;
    // Puts a browsing dataset into edit state when AutoEdit allows it; true
    // when the dataset is in edit or insert state afterwards.
    bool Edit();

signals:
    // Relayed from the dataset; dataSetChanged also when another dataset is linked.
    void dataSetChanged();
    void stateChanged();
    void rowsAppended(int first, int last);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void updateRecord();

private:
    QPointer<TDataSet> m_dataSet;
    bool m_autoEdit = true;
    QVector<QMetaObject::Connection> m_links;
};

// The question the data-aware controls ask before a row is deleted
// ("Delete record?"); true when the user agrees.
bool confirmRowDelete();
