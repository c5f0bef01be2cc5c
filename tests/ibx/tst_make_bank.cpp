// The make_bank command on real embedded databases.
#include <QtTest>

#include "bank.h"
#include "firebirdtest.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Every row of a select as SYSDBA, each column as text; a statement that is
// not a select is run and committed.
QList<QStringList> rows(const QString &path, const QString &sql)
{
    fbtest::Connection check(path, QString());
    const QList<QStringList> out = check.rows(sql);
    check.tr.Commit();
    return out;
}

int makeBank(const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("POZYKA_PASSWORD"), QStringLiteral("tool-secret"));
    tool.setProcessEnvironment(env);
    tool.start(qEnvironmentVariable("MAKE_BANK"), arguments);
    if (!tool.waitForFinished(60000))
        return -1;
    const QByteArray errors = tool.readAllStandardError();
    if (!errors.isEmpty())
        qWarning("%s", errors.constData());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

} // namespace

class TestMakeBank : public QObject {
    Q_OBJECT
private slots:
    // The embedded engine takes the user name as given, so each connection's
    // user shows: in the tables' owner, and in a trigger that stamps every
    // inserted row with the user who inserted it.
    void userForEveryConnection()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("MAKE_BANK"), "MAKE_BANK names the tool");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BANK.dbe"));
        QCOMPARE(makeBank({QStringLiteral("--db"), path, QStringLiteral("--user"), QStringLiteral("alice")}), 0);
        QCOMPARE(rows(path, QStringLiteral("select trim(rdb$owner_name), trim(rdb$relation_name) from rdb$relations "
                                           "where rdb$relation_name in ('MAIN', 'POR') order by 2")),
                 (QList<QStringList>{{"ALICE", "MAIN"}, {"ALICE", "POR"}}));

        rows(path, QStringLiteral("create trigger main_who before insert on MAIN as "
                                  "begin new.banktype = current_user; end"));
        rows(path, QStringLiteral("create trigger por_who before insert on por as begin new.obl = current_user; end"));
        QCOMPARE(makeBank({QStringLiteral("--db"), path, QStringLiteral("--existing"), QStringLiteral("--user"),
                           QStringLiteral("alice"), QStringLiteral("--demo"), QStringLiteral("--contracts"),
                           QStringLiteral("3")}),
                 0);
        QCOMPARE(rows(path, QStringLiteral("select banktype, count(*) from MAIN group by banktype")),
                 (QList<QStringList>{{"ALICE", "10"}}));
        QCOMPARE(rows(path, QStringLiteral("select obl, count(*) from por group by obl")),
                 (QList<QStringList>{{"ALICE", "4"}}));
    }
};

QTEST_GUILESS_MAIN(TestMakeBank)
#include "tst_make_bank.moc"
