#pragma once

// Another program on a warehouse file: the sqlite3 shell. It has no busy
// timeout of its own, so it fails at once where the file is locked against it.

#include <QProcess>
#include <QString>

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

// A shell that reads its statements from standard input, one script written
// at once; ".shell sleep N" in it keeps what it holds for N seconds.
class Session {
public:
    Session(const QString &db, const QByteArray &script)
    {
        m_p.start(QStringLiteral("sqlite3"), {db});
        m_p.waitForStarted();
        m_p.write(script);
        m_p.closeWriteChannel();
    }
    ~Session() { m_p.waitForFinished(20000); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool finish() { return m_p.waitForFinished(20000); }

private:
    QProcess m_p;
};

} // namespace other
