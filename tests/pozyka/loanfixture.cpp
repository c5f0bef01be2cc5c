/*
 * Builds a fresh bank database for one test and holds a connection to it. The database is either a
 * local file or, for Where::Server, a file reached through a host prefix taken from environment
 * variables. The constructor creates the database, then publishes its path and password as
 * environment variables so the code under test opens the same one, and only then connects. exec
 * and rows run positional-parameter SQL on the fixture's own transaction and commit after every
 * call. addContract and addGuarantor build inserts from the bank's column lists.
 */
#include "loanfixture.h"

#include "bank.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

#include <QDir>
#include <QFile>
#include <QtTest>

LoanFixture::LoanFixture(Where where)
{
    if (where == Where::Server) {
        // The server runs as its own user: it must be able to create the file.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                                | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
        // With FB_TEST_SERVER=db and FB_TEST_PORT=3050 the prefix is "db/3050:", giving
        // "db/3050:/tmp/…/BANK.dbe". With no host set the prefix is empty and the path stays
        // local.
        m_path = serverPrefix() + m_dir.filePath(QStringLiteral("BANK.dbe"));
        m_password = serverPassword();
    } else {
        m_path = m_dir.filePath(QStringLiteral("BANK.dbe"));
        m_password = QStringLiteral("embedded-secret");
    }
    // The database must exist before connect() opens m_path.
    bank::createBank(m_path, m_password);
    qputenv("POZYKA_DATABASE", m_path.toUtf8());
    qputenv("POZYKA_PASSWORD", m_password.toUtf8());
    connect();
}

LoanFixture::~LoanFixture()
{
    // Uncommitted work is rolled back before closing, and the transaction is released before the
    // database it points to.
    if (m_tr && m_tr->InTransaction())
        m_tr->Rollback();
    if (m_db && m_db->Connected())
        m_db->Close();
    m_tr.reset();
    m_db.reset();
    qunsetenv("POZYKA_DATABASE");
    qunsetenv("POZYKA_PASSWORD");
}

QString LoanFixture::serverPrefix()
{
    const QString host = qEnvironmentVariable("FB_TEST_SERVER");
    if (host.isEmpty())
        return QString();
    const QString port = qEnvironmentVariable("FB_TEST_PORT");
    // Without a port the result is "host:".
    return port.isEmpty() ? host + QLatin1Char(':') : host + QLatin1Char('/') + port + QLatin1Char(':');
}

QString LoanFixture::serverPassword()
{
    return qEnvironmentVariable("FB_TEST_PASSWORD");
}

void LoanFixture::connect()
{
    m_db = std::make_unique<TIBDatabase>();
    m_tr = std::make_unique<TIBTransaction>();
    m_db->setObjectName(QStringLiteral("FixtureDatabase"));
    m_tr->setObjectName(QStringLiteral("FixtureTransaction"));
    m_db->SetDatabaseName(m_path);
    m_db->Params() = bank::connectionParams(m_password);
    m_db->SetSQLDialect(3);
    m_db->SetLoginPrompt(false);
    m_db->SetDefaultTransaction(m_tr.get());
    m_tr->SetDefaultDatabase(m_db.get());
    // With nowait, a lock conflict with another connection fails at once instead of blocking the
    // test.
    m_tr->Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("nowait");
    m_db->Open();
}

void LoanFixture::exec(const QString &sql, const QStringList &values)
{
    TIBQuery q;
    q.setObjectName(QStringLiteral("FixtureQuery"));
    q.SetDatabase(m_db.get());
    q.SetTransaction(m_tr.get());
    q.SQL().SetText(sql);
    // Values bind to the statement's parameters in order: value i goes to parameter i.
    for (int i = 0; i < values.size(); ++i)
        q.Params().Items(i)->SetAsString(values.at(i));
    q.Open();
    q.Close();
    // Committing after each statement makes the change visible to the program's own connection.
    m_tr->Commit();
}

QList<QStringList> LoanFixture::rows(const QString &sql, const QStringList &values)
{
    QList<QStringList> out;
    {
        TIBQuery q;
        q.setObjectName(QStringLiteral("FixtureQuery"));
        q.SetDatabase(m_db.get());
        q.SetTransaction(m_tr.get());
        q.SQL().SetText(sql);
        for (int i = 0; i < values.size(); ++i)
            q.Params().Items(i)->SetAsString(values.at(i));
        q.Open();
        while (!q.Eof()) {
            QStringList row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row << q.Fields(c)->AsString();
            out << row;
            q.Next();
        }
        q.Close();
    }
    m_tr->Commit();
    return out;
}

int LoanFixture::otherAttachments()
{
    const QList<QStringList> r =
        rows(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                            "and mon$system_flag = 0"));
    // Counts user connections other than the fixture's own and returns -1 if no row comes back.
    return r.isEmpty() ? -1 : r.first().value(0).toInt();
}

void LoanFixture::addContract(const QStringList &values)
{
    QStringList marks;
    // Placeholders :p0 … :pN-1 follow bank::mainColumns() in order, so values must list the
    // columns in that same order.
    for (int i = 0; i < bank::mainColumns().size(); ++i)
        marks << QStringLiteral(":p%1").arg(i);
    exec(QStringLiteral("insert into MAIN (%1) values (%2)")
             .arg(bank::mainColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
         values);
}

void LoanFixture::addGuarantor(const QStringList &values)
{
    QStringList marks;
    // Placeholders follow bank::porColumns() in the same way as addContract does for the MAIN
    // table.
    for (int i = 0; i < bank::porColumns().size(); ++i)
        marks << QStringLiteral(":p%1").arg(i);
    exec(QStringLiteral("insert into por (%1) values (%2)")
             .arg(bank::porColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
         values);
}
