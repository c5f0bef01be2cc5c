/*
 * Builds a fresh loan database for one test, embedded in the fixture's temp dir or on the server
 * named by FB_TEST_SERVER, and names it to the program through environment variables. It keeps one
 * open connection whose transaction is read_committed, rec_version and nowait. exec and rows
 * commit right after each statement, so no transaction stays open between calls. insert builds the
 * parameterised statements of addContract and addGuarantor.
 */
#include "loanfixture.h"

#include "bank.h"
#include "firebirdtest.h"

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
        // The server prefix ("host:" or "host/port:") goes before the temp dir's own path, so the
        // loopback server opens the file where the test made it.
        m_path = fbtest::serverPrefix() + m_dir.filePath(QStringLiteral("BANK.dbe"));
        m_password = fbtest::serverPassword();
    } else {
        m_path = m_dir.filePath(QStringLiteral("BANK.dbe"));
        m_password = QStringLiteral("embedded-secret");
    }
    bank::createBank(m_path, m_password);
    qputenv("POZYKA_DATABASE", m_path.toUtf8());
    qputenv("POZYKA_PASSWORD", m_password.toUtf8());
    m_connection = std::make_unique<fbtest::Connection>(
        m_path, m_password,
        QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    m_connection->db.Open();
}

LoanFixture::~LoanFixture()
{
    // A statement that failed before its commit leaves the transaction open, so it is rolled back
    // before the database is closed.
    if (m_connection->tr.InTransaction())
        m_connection->tr.Rollback();
    if (m_connection->db.Connected())
        m_connection->db.Close();
    m_connection.reset();
    qunsetenv("POZYKA_DATABASE");
    qunsetenv("POZYKA_PASSWORD");
}

void LoanFixture::exec(const QString &sql, const QStringList &values)
{
    m_connection->run(sql, values);
    m_connection->tr.Commit();
}

QList<QStringList> LoanFixture::rows(const QString &sql, const QStringList &values)
{
    const QList<QStringList> out = m_connection->rows(sql, values);
    m_connection->tr.Commit();
    return out;
}

int LoanFixture::otherAttachments()
{
    const QList<QStringList> r =
        rows(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                            "and mon$system_flag = 0"));
    // -1 when the count came back with no row.
    return r.isEmpty() ? -1 : r.first().value(0).toInt();
}

void LoanFixture::addContract(const QStringList &values)
{
    insert(QStringLiteral("MAIN"), bank::mainColumns(), values);
}

void LoanFixture::addGuarantor(const QStringList &values)
{
    insert(QStringLiteral("por"), bank::porColumns(), values);
}

void LoanFixture::insert(const QString &table, const QStringList &columns, const QStringList &values)
{
    // Three columns give ":p0, :p1, :p2", which run binds by position to values 0, 1 and 2.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":p%1").arg(i);
    exec(QStringLiteral("insert into %1 (%2) values (%3)")
             .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
         values);
}
