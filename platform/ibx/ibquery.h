#pragma once

#include <QPointer>
#include <memory>

#include "dataset/dataset.h"
#include "dataset/params.h"
#include "dataset/strings.h"
#include "ibx/ibdatabase.h"

namespace ibx {
class Statement;
}

// A statement on a Firebird database. Open of a select makes the first row
// current and fetches further rows as they are asked for; Open of any other
// statement executes it once and leaves the query open without rows or
// columns. ":Name" parameters are bound by name; every value travels as text,
// and every column reads as text.
class TIBQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TIBQuery(QObject *owner = nullptr);
    ~TIBQuery() override;

    void SetDatabase(TIBDatabase *database);
    TIBDatabase *Database() const { return m_database; }
    void SetTransaction(TIBTransaction *transaction);
    TIBTransaction *Transaction() const { return m_transaction; }

    TStrings &SQL() { return m_sql; }
    TParams &Params() { return m_params; }
    TParam *ParamByName(const QString &name);

protected:
    QVector<TFieldDef> openCursor() override;
    bool fetchRow(QVector<QVariant> &values) override;
    void closeCursor() override;

private:
    TIBDatabase *effectiveDatabase() const;
    TIBTransaction *effectiveTransaction() const;
    // The database and the transaction change only while the query is closed.
    template <class Component>
    void relink(QPointer<Component> &link, Component *to, const char *what);

    QPointer<TIBDatabase> m_database;
    QPointer<TIBTransaction> m_transaction;
    QPointer<TIBTransaction> m_registeredWith;
    TStrings m_sql;
    TParams m_params;
    std::unique_ptr<ibx::Statement> m_statement;
};
