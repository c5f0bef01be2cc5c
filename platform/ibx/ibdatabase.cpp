#include "ibx/ibdatabase.h"

#include "ibx/ibclient.h"

EIBInterBaseError::EIBInterBaseError(QString message, QVector<qint64> gdsCodes, int sqlCode)
    : EDatabaseError(std::move(message)), m_codes(std::move(gdsCodes)), m_sqlCode(sqlCode)
{
}

TIBDatabase::TIBDatabase(QObject *owner) : QObject(owner) {}
TIBDatabase::~TIBDatabase() = default;
void TIBDatabase::SetDatabaseName(const QString &name) { m_databaseName = name; }
void TIBDatabase::SetSQLDialect(int dialect) { m_dialect = dialect; }
void TIBDatabase::SetDefaultTransaction(TIBTransaction *t) { m_defaultTransaction = t; }
void TIBDatabase::SetConnected(bool on) { on ? Open() : Close(); }
void TIBDatabase::Open() { throw EDatabaseError(QStringLiteral("not implemented yet")); }
void TIBDatabase::Close() {}
const ibx::Codec &TIBDatabase::codec() const { return *m_codec; }
void TIBDatabase::raiseError(const void *) const { throw EDatabaseError(QStringLiteral("error")); }
QString TIBDatabase::hidePassword(QString text) const { return text; }
QString TIBDatabase::paramValue(const QString &) const { return QString(); }
void TIBDatabase::addTransaction(TIBTransaction *) {}
void TIBDatabase::removeTransaction(TIBTransaction *) {}

TIBTransaction::TIBTransaction(QObject *owner) : QObject(owner) {}
TIBTransaction::~TIBTransaction() = default;
void TIBTransaction::SetDefaultDatabase(TIBDatabase *d) { m_database = d; }
void TIBTransaction::SetActive(bool on) { on ? StartTransaction() : Rollback(); }
void TIBTransaction::StartTransaction() { throw EDatabaseError(QStringLiteral("not implemented yet")); }
void TIBTransaction::Commit() {}
void TIBTransaction::CommitRetaining() {}
void TIBTransaction::Rollback() {}
void TIBTransaction::addQuery(TIBQuery *) {}
void TIBTransaction::removeQuery(TIBQuery *) {}
void TIBTransaction::checkDatabase() const {}
void TIBTransaction::closeQueries() {}
void TIBTransaction::endAfterDatabaseLoss() {}
