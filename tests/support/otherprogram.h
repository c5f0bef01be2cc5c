#pragma once

// Another program on a warehouse file: the sqlite3 shell. It has no busy
// timeout of its own, so it fails at once where the file is locked against it.

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace other {

struct Result {
    int code = -1;   // the shell's exit code; 0 when every statement ran
    QString error;
};

// Runs the statements and ends.
inline Result run(const QString &db, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), db, sql});
    p.waitForFinished(10000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// Another program holds a lock that keeps a writer out (a write lock), or,
// with exclusive, one that keeps a reader out too (a rollback-mode read
// keeps out the exclusive lock).
inline bool locked(const QString &db, bool exclusive = false)
{
    return run(db, exclusive ? QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK;") : QStringLiteral("BEGIN IMMEDIATE; ROLLBACK;"))
               .code != 0;
}

// A file's checksum and its journal mode as other programs find them
// (sha256sum, the sqlite3 shell reading it only).
inline QString fileState(const QString &path)
{
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    sum.waitForFinished(10000);
    QProcess mode;
    mode.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, QStringLiteral("PRAGMA journal_mode")});
    mode.waitForFinished(10000);
    return QString::fromUtf8(sum.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')
        + QString::fromUtf8(mode.readAllStandardOutput()).trimmed();
}

// Files that are not warehouses, each named by its kind, with the error
// that opening the counterparty list on it gives.
inline void addNotWarehouseRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << "empty" << "Query1: Table does not exist: Contragent";
    QTest::newRow("another program's SQLite file") << "other" << "Query1: Table does not exist: Contragent";
    QTest::newRow("damaged warehouse") << "damaged" << "Query1: database disk image is malformed";
    QTest::newRow("text file") << "text" << "Query1: file is not a database";
}

// Makes such a file at path; a damaged warehouse is a copy of warehouse
// (a rollback-mode file that no connection has open) whose counterparty
// pages were overwritten. False when a step failed.
inline bool makeNotWarehouse(const QString &kind, const QString &path, const QString &warehouse)
{
    if (kind == QLatin1String("other"))
        return run(path, QStringLiteral("CREATE TABLE Notes (Body TEXT); INSERT INTO Notes VALUES ('x');")).code == 0;
    if (kind == QLatin1String("damaged")) {
        if (run(warehouse, QStringLiteral(".backup '%1'").arg(path)).code != 0)
            return false;
        QProcess root;
        root.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'Contragent'")});
        if (!root.waitForFinished(10000))
            return false;
        const qint64 page = QString::fromUtf8(root.readAllStandardOutput()).trimmed().toLongLong();
        QFile f(path);   // no connection of this process has the file open
        return page > 1 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096) && f.write(QByteArray(4096, '\xA5')) == 4096;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return kind != QLatin1String("text") || f.write("Name;Phone\nМельник Олена;050-444-55-66\n" + QByteArray(2000, 'x')) > 0;
}

// The moment as the shell prints it with `SELECT 'name', <now>`: milliseconds
// since the epoch, comparable with QDateTime::currentMSecsSinceEpoch().
inline QByteArray nowSql()
{
    return "CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)";
}

// A shell that reads its statements from standard input while the test
// runs: what it holds (an open transaction, a lock) it keeps until the test
// sends the statements that end it. Each step is confirmed by a line that
// the shell prints after it, so no test waits for a guessed time.
class Session {
public:
    explicit Session(const QString &db)
    {
        m_p.start(QStringLiteral("sqlite3"), {db});
        m_p.waitForStarted();
    }
    ~Session()
    {
        if (m_p.state() != QProcess::NotRunning)
            finish();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Sends statements (and shell commands) without waiting for them.
    void send(const QByteArray &script) { m_p.write(script.endsWith('\n') ? script : script + '\n'); }

    // Sends statements and waits until the shell has run them all; false
    // when it did not within 20 s.
    bool run(const QByteArray &script)
    {
        const QString mark = QStringLiteral("~done %1").arg(++m_marks);
        send(script);
        send(".print " + mark.toUtf8());
        return !waitFor(mark).isNull();
    }

    // The next line of the shell's output that starts with prefix, waiting
    // up to 20 s for it (a null text when none came); lines before it are
    // passed over.
    QString waitFor(const QString &prefix)
    {
        QDeadlineTimer deadline(20000);
        for (;;) {
            while (m_p.canReadLine()) {
                const QString line = QString::fromUtf8(m_p.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || m_p.state() == QProcess::NotRunning
                || !m_p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                if (!m_p.canReadLine())
                    return QString();
        }
    }

    // What the shell wrote to its error output so far.
    QString errors() { return m_errors += QString::fromUtf8(m_p.readAllStandardError()); }

    // Ends the shell's input and waits for it to end.
    bool finish()
    {
        m_p.closeWriteChannel();
        return m_p.waitForFinished(20000);
    }

private:
    QProcess m_p;
    QString m_errors;
    int m_marks = 0;
};

} // namespace other
