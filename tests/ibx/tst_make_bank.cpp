// The make_bank command on real embedded databases.
#include <QtTest>

#include "LoanSettings.h"
#include "bank.h"
#include "firebirdtest.h"

#include <QDir>
#include <QFileInfo>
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

int makeBank(const QStringList &arguments, const QString &password = QStringLiteral("tool-secret"),
             const QString &home = QString(), const QString &folder = QString())
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("POZYKA_PASSWORD"), password);
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    }
    tool.setProcessEnvironment(env);
    if (!folder.isEmpty())
        tool.setWorkingDirectory(folder);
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

    // The settings that the loan client reads under the given home.
    static QPair<QString, QString> settingsUnder(const QString &home)
    {
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
        qunsetenv("POZYKA_DATABASE");
        qunsetenv("POZYKA_PASSWORD");
        const QPair<QString, QString> out(LoanSettings::databasePath(), LoanSettings::password());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        return out;
    }

private slots:
    // On a fresh account the default folder is made, and the settings name the file.
    void defaultFolderIsMade()
    {
        QTemporaryDir home;
        QCOMPARE(makeBank({QStringLiteral("--save-settings")}, QStringLiteral("tool-secret"), home.path()), 0);
        const QString path = home.path() + QStringLiteral("/data/pozyka/BANK.dbe");
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(settingsUnder(home.path()), qMakePair(path, QStringLiteral("tool-secret")));
    }

    // A local path is recorded as an absolute path; every character of the
    // path and the password comes back from the settings as given.
    void savedSettings_data()
    {
        QTest::addColumn<QString>("given");      // --db as typed, in the folder "work" of the home
        QTest::addColumn<QString>("recorded");   // %1 the home
        QTest::addColumn<QString>("password");
        QTest::newRow("relative path") << "rel.dbe" << "%1/work/rel.dbe" << "pw";
        QTest::newRow("relative path with a folder") << "sub/../x.dbe" << "%1/work/sub/../x.dbe" << "pw";
        // The engine drops blanks at the end of a file name: they end no path here.
        QTest::newRow("signs and blanks") << " a,b;c\\d\"e .dbe" << "%1/work/ a,b;c\\d\"e .dbe"
                                          << " p,w;x\\y\"z ";
        QTest::newRow("absolute path kept as given") << "%1/work//abs.dbe" << "%1/work//abs.dbe" << "=[x]";
    }
    void savedSettings()
    {
        QFETCH(QString, given);
        QFETCH(QString, recorded);
        QFETCH(QString, password);
        QTemporaryDir home;
        const QString work = home.path() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(work + QStringLiteral("/sub")));
        QCOMPARE(makeBank({QStringLiteral("--db"), QString(given).replace(QStringLiteral("%1"), home.path()), QStringLiteral("--save-settings")},
                          password, home.path(), work),
                 0);
        const QString path = QString(recorded).replace(QStringLiteral("%1"), home.path());
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(settingsUnder(home.path()), qMakePair(path, password));
    }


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
