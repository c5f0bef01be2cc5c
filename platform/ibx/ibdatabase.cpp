/*
 * Keeps a Firebird attachment and its transactions in step. TIBDatabase holds the attachment
 * handle, the connection params and a codec rebuilt whenever lc_ctype changes; TIBTransaction
 * registers with its database and holds the transaction handle, and open queries register with
 * their transaction. Closing the database first rolls back each active transaction, which closes
 * its queries, and only then detaches. Failed client calls become EIBInterBaseError through
 * TIBDatabase::raiseError, which reads the messages with the current codec.
 */
#include "ibx/ibdatabase.h"

#include "ibx/ibclient.h"
#include "ibx/ibquery.h"

#include <ibase.h>

#include <optional>

EIBInterBaseError::EIBInterBaseError(QString message, QVector<qint64> gdsCodes, int sqlCode)
    : EDatabaseError(std::move(message)), m_codes(std::move(gdsCodes)), m_sqlCode(sqlCode)
{
}

// ---------------------------------------------------------------- TIBDatabase

TIBDatabase::TIBDatabase(QObject *owner) : QObject(owner) {}

TIBDatabase::~TIBDatabase()
{
    // Close may throw the first error that is not a lost connection; here it is dropped.
    try {
        Close();
    } catch (const Exception &) {
        // A destructor cannot report; the attachment is released either way.
    }
}

void TIBDatabase::SetDatabaseName(const QString &name)
{
    // Setting the same name while connected is allowed and changes nothing.
    if (Connected() && name != m_databaseName)
        throw EDatabaseError(objectName() + QStringLiteral(": Cannot change the database name while connected"));
    m_databaseName = name;
}

void TIBDatabase::SetSQLDialect(int dialect)
{
    // Only dialects 1 to 3 are accepted; the old value stays on error.
    if (dialect < 1 || dialect > 3)
        throw EDatabaseError(objectName() + QStringLiteral(": SQL dialect %1 is not supported").arg(dialect));
    m_dialect = dialect;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction *transaction)
{
    m_defaultTransaction = transaction;
    // A transaction already bound to a database keeps it; only an unbound one is bound here.
    if (transaction && !transaction->DefaultDatabase())
        transaction->SetDefaultDatabase(this);
}

void TIBDatabase::SetConnected(bool on)
{
    if (on)
        Open();
    else
        Close();
}

QString TIBDatabase::paramValue(const QString &name) const
{
    const QString wanted = name.toLower();
    QString value;
    // Every line is parsed, so the last match wins; "ISC_DPB_LC_CTYPE=x" is found by "lc_ctype"
    // because parseParam lowercases and strips the prefix. The value comes back untrimmed.
    for (const QString &line : m_params) {
        const ibx::ParamItem p = ibx::parseParam(line);
        if (p.name == wanted)
            value = p.value;
    }
    return value;
}

const ibx::Codec &TIBDatabase::codec() const
{
    QString cs = paramValue(QStringLiteral("lc_ctype")).trimmed().toUpper();
    if (cs.isEmpty())
        cs = QStringLiteral("NONE");
    // A new Codec replaces the old one only when the set changed, and sharedCodec holders keep the
    // old one alive; an unsupported set throws from the constructor and leaves m_codec as it was.
    if (!m_codec || m_codec->charsetName() != cs)
        m_codec = std::make_shared<ibx::Codec>(cs);
    return *m_codec;
}

std::shared_ptr<const ibx::Codec> TIBDatabase::sharedCodec() const
{
    // Brings m_codec up to date with the params before handing it out.
    codec();
    return m_codec;
}

void TIBDatabase::raiseError(const void *statusVector) const
{
    // m_codec is still empty when codec() was never called; messages are then read as UTF-8 only.
    throw ibx::makeError(static_cast<const ISC_STATUS *>(statusVector), m_codec.get());
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    if (m_databaseName.trimmed().isEmpty())
        throw EDatabaseError(objectName() + QStringLiteral(": Database name is missing"));
    // Building the codec and the parameter block first means an unsupported set or unknown
    // parameter fails before the server is contacted.
    const ibx::Codec &cs = codec();
    const QByteArray dpb = ibx::buildDpb(m_params, cs, objectName(), m_dialect);
    const QByteArray file = m_databaseName.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    // Lives to the end of Open, so the attach and its cleanup run with the process's own signal
    // dispositions.
    const ibx::KeepSignalDispositions keepSignals;
    if (isc_attach_database(status, 0, file.constData(), &db, short(dpb.size()), dpb.constData())) {
        // A failed attach may still leave a handle; it is released before throwing.
        if (db) {
            ISC_STATUS_ARRAY ignored;
            isc_detach_database(ignored, &db);
        }
        raiseError(status);
    }
    // Connected() turns true only here, after a successful attach.
    m_handle = db;
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    std::optional<EIBInterBaseError> first;
    // list() is a copy, because ending a transaction closes queries that deregister during this
    // loop. Lost-connection errors are not kept; the first other error is thrown only after the
    // detach.
    for (const QPointer<TIBTransaction> &t : m_transactions.list()) {
        if (!t || !t->InTransaction())
            continue;
        try {
            t->endAfterDatabaseLoss();
        } catch (const EIBInterBaseError &e) {
            if (!first && !ibx::isConnectionLost(e))
                first = e;
        }
    }
    ISC_STATUS_ARRAY status;
    isc_db_handle db = m_handle;
    // The detach works on a copy, and m_handle is cleared below whatever the call does to it.
    const bool failed = isc_detach_database(status, &db) != 0;
    m_handle = 0;   // the attachment is released on our side whatever the server said
    if (failed) {
        const EIBInterBaseError e = ibx::makeError(status, m_codec.get());
        if (!first && !ibx::isConnectionLost(e))
            first = e;
    }
    if (first)
        throw *first;
}

void TIBDatabase::addTransaction(TIBTransaction *t)
{
    m_transactions.add(t);
}

void TIBDatabase::removeTransaction(TIBTransaction *t)
{
    m_transactions.remove(t);
}

// ---------------------------------------------------------------- TIBTransaction

TIBTransaction::TIBTransaction(QObject *owner) : QObject(owner) {}

TIBTransaction::~TIBTransaction()
{
    try {
        // An active transaction is rolled back, closing its queries, before it deregisters.
        if (InTransaction())
            endAfterDatabaseLoss();
    } catch (const Exception &) {
        // A destructor cannot report; the rollback's handle is dropped either way.
    }
    if (m_database)
        m_database->removeTransaction(this);
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase *database)
{
    // Rebinding to the same database is a no-op even while active.
    if (database == m_database)
        return;
    if (InTransaction())
        throw EDatabaseError(objectName() + QStringLiteral(": Cannot change the database of an active transaction"));
    if (m_database)
        m_database->removeTransaction(this);
    m_database = database;
    if (database)
        database->addTransaction(this);
}

void TIBTransaction::SetActive(bool on)
{
    // Switching off rolls back; it never commits.
    if (on && !InTransaction())
        StartTransaction();
    else if (!on && InTransaction())
        Rollback();
}

void TIBTransaction::checkDatabase() const
{
    if (!m_database)
        throw EDatabaseError(objectName() + QStringLiteral(": Database not assigned"));
    if (!m_database->Connected())
        throw EDatabaseError(objectName() + QStringLiteral(": Database not connected"));
}

void TIBTransaction::StartTransaction()
{
    if (InTransaction())
        throw EDatabaseError(objectName() + QStringLiteral(": Transaction is active"));
    checkDatabase();
    const QByteArray tpb = ibx::buildTpb(m_params, objectName());
    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = 0;
    // An empty block goes as a null pointer, so the server starts its default transaction.
    if (isc_start_transaction(status, &tr, 1, m_database->handle(), static_cast<unsigned short>(tpb.size()),
                              tpb.isEmpty() ? nullptr : tpb.constData()))
        m_database->raiseError(status);
    m_handle = tr;
}

void TIBTransaction::requireActive() const
{
    if (!InTransaction())
        throw EDatabaseError(objectName() + QStringLiteral(": Transaction is not active"));
}

void TIBTransaction::closeQueries()
{
    for (const QPointer<TIBQuery> &q : m_queries.list())
        if (q)
            q->Close();
}

void TIBTransaction::Commit()
{
    finish(true);
}

void TIBTransaction::CommitRetaining()
{
    requireActive();
    ISC_STATUS_ARRAY status;
    if (isc_commit_retaining(status, &m_handle))
        fail(status);
}

void TIBTransaction::Rollback()
{
    finish(false);
}

void TIBTransaction::finish(bool commit)
{
    requireActive();
    // Queries close first, so their statements are freed while the transaction handle still
    // exists.
    closeQueries();
    ISC_STATUS_ARRAY status;
    // On failure fail throws and m_handle stays set unless the connection was lost, so the
    // transaction stays active and can still be rolled back.
    if (commit ? isc_commit_transaction(status, &m_handle) : isc_rollback_transaction(status, &m_handle))
        fail(status);
    m_handle = 0;
}

void TIBTransaction::fail(const void *status)
{
    try {
        m_database->raiseError(status);
    } catch (const EIBInterBaseError &e) {
        // With the connection gone the transaction is gone too.
        if (ibx::isConnectionLost(e))
            m_handle = 0;
        // The same EIBInterBaseError is rethrown after the handle was cleared.
        throw;
    }
}

void TIBTransaction::endAfterDatabaseLoss()
{
    // Errors from closing queries are swallowed so that the rollback is always attempted.
    try {
        closeQueries();
    } catch (const Exception &) {
        // Statements go with the attachment.
    }
    ISC_STATUS_ARRAY status;
    const bool failed = isc_rollback_transaction(status, &m_handle) != 0;
    // The handle is cleared even when the rollback fails, so InTransaction turns false either way.
    m_handle = 0;
    // Without a database no error can be built, so a failed rollback then goes unreported.
    if (failed && m_database)
        m_database->raiseError(status);
}

void TIBTransaction::addQuery(TIBQuery *q)
{
    // Members keeps each query once and drops destroyed ones on each add.
    m_queries.add(q);
}

void TIBTransaction::removeQuery(TIBQuery *q)
{
    m_queries.remove(q);
}
