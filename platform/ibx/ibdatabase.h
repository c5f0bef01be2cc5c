#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "core/exceptions.h"

class TIBTransaction;
class TIBQuery;

namespace ibx {
class Codec;
using Handle = unsigned int;   // FB_API_HANDLE on 64-bit targets

// The components that a connection or a transaction serves without owning
// them: each listed once, a destroyed one dropped.
template <class Member>
class Members {
public:
    void add(Member *member)
    {
        dropDestroyed();
        if (!m_members.contains(member))
            m_members.push_back(member);
    }
    void remove(Member *member)
    {
        m_members.removeAll(QPointer<Member>(member));
        dropDestroyed();
    }
    // A copy: members may leave while the caller goes through them.
    QVector<QPointer<Member>> list() const { return m_members; }

private:
    void dropDestroyed() { m_members.removeAll(QPointer<Member>()); }
    QVector<QPointer<Member>> m_members;
};
} // namespace ibx

// An error that the Firebird server or client library reported: the message
// text as fb_interpret gives it (all lines), the status vector's error codes
// (gds codes, first one first) and the SQLCODE.
class EIBInterBaseError : public EDatabaseError {
public:
    EIBInterBaseError(QString message, QVector<qint64> gdsCodes, int sqlCode);
    const char *className() const override { return "EIBInterBaseError"; }

    qint64 IBErrorCode() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    const QVector<qint64> &gdsCodes() const { return m_codes; }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }
    int SQLCode() const { return m_sqlCode; }

private:
    QVector<qint64> m_codes;
    int m_sqlCode;
};

// A connection to one Firebird database. A plain path opens the file with the
// embedded engine; "host:path" or "host/port:path" reaches a server.
// Params: "user_name=...", "password=...", "lc_ctype=..." (also "role=...").
class TIBDatabase : public QObject {
    Q_OBJECT
public:
    explicit TIBDatabase(QObject *owner = nullptr);
    ~TIBDatabase() override;

    void SetDatabaseName(const QString &name);
    QString DatabaseName() const { return m_databaseName; }
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }
    void SetSQLDialect(int dialect);
    int SQLDialect() const { return m_dialect; }
    void SetLoginPrompt(bool on) { m_loginPrompt = on; }   // no dialog exists: the params alone log in
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetDefaultTransaction(TIBTransaction *transaction);
    TIBTransaction *DefaultTransaction() const { return m_defaultTransaction; }

    bool Connected() const { return m_handle != 0; }
    void SetConnected(bool on);
    void Open();
    // Ends the transactions on this connection (rolling back what they did)
    // and closes their queries, then detaches.
    void Close();

    // --- used by the transaction and query components
    ibx::Handle *handle() { return &m_handle; }
    const ibx::Codec &codec() const;
    std::shared_ptr<const ibx::Codec> sharedCodec() const;   // stays valid when lc_ctype changes
    // Throws EIBInterBaseError for a failed status vector, with the client library's text.
    [[noreturn]] void raiseError(const void *statusVector) const;
    QString paramValue(const QString &name) const;   // "" when absent

private:
    friend class TIBTransaction;
    void addTransaction(TIBTransaction *t);
    void removeTransaction(TIBTransaction *t);

    QString m_databaseName;
    QStringList m_params;
    int m_dialect = 3;
    bool m_loginPrompt = false;
    QPointer<TIBTransaction> m_defaultTransaction;
    ibx::Members<TIBTransaction> m_transactions;
    ibx::Handle m_handle = 0;
    mutable std::shared_ptr<ibx::Codec> m_codec;   // for the current lc_ctype
};

// A transaction on one database. Params name the transaction options
// ("read_committed", "rec_version", "read", "write", "concurrency", "nowait" ...);
// empty params start the server's default transaction.
class TIBTransaction : public QObject {
    Q_OBJECT
public:
    explicit TIBTransaction(QObject *owner = nullptr);
    ~TIBTransaction() override;

    void SetDefaultDatabase(TIBDatabase *database);
    TIBDatabase *DefaultDatabase() const { return m_database; }
    QStringList &Params() { return m_params; }
    const QStringList &Params() const { return m_params; }

    bool InTransaction() const { return m_handle != 0; }
    bool Active() const { return InTransaction(); }
    void SetActive(bool on);
    void StartTransaction();
    // Commit and Rollback end the transaction and close its open queries;
    // CommitRetaining keeps it active with its queries open.
    void Commit();
    void CommitRetaining();
    void Rollback();

    // --- used by the query component
    ibx::Handle *handle() { return &m_handle; }
    void addQuery(TIBQuery *q);
    void removeQuery(TIBQuery *q);

private:
    friend class TIBDatabase;
    void checkDatabase() const;
    void requireActive() const;
    void closeQueries();
    void finish(bool commit);   // Commit or Rollback: the queries close, then the transaction ends
    [[noreturn]] void fail(const void *statusVector);
    void endAfterDatabaseLoss();   // the connection is going: roll back, keep no handle

    QPointer<TIBDatabase> m_database;
    QStringList m_params;
    ibx::Members<TIBQuery> m_queries;
    ibx::Handle m_handle = 0;
};
