// Where the loan client finds its database path and password.
#include <QtTest>

#include "LoanSettings.h"
#include "core/exceptions.h"

#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

// Test class for LoanSettings. m_home is a temporary directory that stands in for the user's home
// folders. init() points XDG_CONFIG_HOME and XDG_DATA_HOME into it before every test, so
// settingsFile() resolves to iniPath() and the default database lands under m_home's data folder.
class TestLoanSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // This is the path that LoanSettings::settingsFile() is expected to return once
    // XDG_CONFIG_HOME is m_home/config. Every helper writes to it and every test reads or checks
    // this same path.
    QString iniPath() const { return m_home.filePath(QStringLiteral("config/pozyka/pozyka.ini")); }
    // Creates the parent folders, replaces the file's content with text as UTF-8 and then sets
    // mode with chmod. The chmod comes after the write so that the permission LoanSettings checks
    // is exactly mode and not whatever the umask left. A failed QVERIFY or QCOMPARE here only
    // returns from this helper, so the calling test records the failure and carries on.
    void writeIni(const QString &text, mode_t mode)
    {
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(iniPath()).constData(), mode), 0);
    }
    // Masks st_mode with 07777 to drop the file-type bits, so a regular file with st_mode 0100600
    // gives 0600. st starts zeroed and the stat result is not checked, so a path that cannot be
    // read gives 0.
    static mode_t modeOf(const QString &path)
    {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

private slots:
    // Runs before each test. It clears both override variables and removes the ini left by the
    // previous test. rmdir removes the folder that the "folder" row of onlyARegularFile creates at
    // the same path.
    void init()
    {
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qunsetenv("POZYKA_DATABASE");
        qunsetenv("POZYKA_PASSWORD");
        QFile::remove(iniPath());
        QDir().rmdir(iniPath());
    }

    // With no file and no environment, both paths derive from the XDG folders and the password is
    // empty.
    void defaultsWithoutSettings()
    {
        QCOMPARE(LoanSettings::settingsFile(), iniPath());
        QCOMPARE(LoanSettings::databasePath(), m_home.filePath(QStringLiteral("data/pozyka/BANK.dbe")));
        QCOMPARE(QFileInfo(LoanSettings::databasePath()).fileName(), QStringLiteral("BANK.dbe"));
        QCOMPARE(LoanSettings::password(), QString());   // no built-in value
    }

    // With the XDG variables unset, the paths fall back to ~/.config and ~/.local/share under the
    // home folder.
    void homeFallbackWhenXdgUnset()
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(LoanSettings::settingsFile(), QDir::homePath() + QStringLiteral("/.config/pozyka/pozyka.ini"));
        QCOMPARE(LoanSettings::defaultDatabasePath(),
                 QDir::homePath() + QStringLiteral("/.local/share/pozyka/BANK.dbe"));
    }

    // Checks precedence: the ini values are used first, and POZYKA_DATABASE and POZYKA_PASSWORD
    // override them once they are set.
    void iniThenEnvironment()
    {
        writeIni(QStringLiteral("[database]\npath=srv:/data/BANK.dbe\npassword=ini-secret\n"), 0600);
        QCOMPARE(LoanSettings::databasePath(), QStringLiteral("srv:/data/BANK.dbe"));
        QCOMPARE(LoanSettings::password(), QStringLiteral("ini-secret"));
        qputenv("POZYKA_DATABASE", "/other/BANK.dbe");
        qputenv("POZYKA_PASSWORD", "env-secret");
        QCOMPARE(LoanSettings::databasePath(), QStringLiteral("/other/BANK.dbe"));
        QCOMPARE(LoanSettings::password(), QStringLiteral("env-secret"));
        // An empty password in the environment still overrides: nothing is what it holds.
        qputenv("POZYKA_PASSWORD", "");
        QCOMPARE(LoanSettings::password(), QString());
    }

    // Only owner-only modes pass, and 0400 counts as private too. Each rejected row adds exactly
    // one group or other bit, either read (4) or write (2), so each bit is shown to be refused on
    // its own.
    void passwordFileMustBePrivate_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0600") << 0600 << true;
        QTest::newRow("0400") << 0400 << true;
        QTest::newRow("0640") << 0640 << false;
        QTest::newRow("0604") << 0604 << false;
        QTest::newRow("0644") << 0644 << false;
        QTest::newRow("0620") << 0620 << false;
        QTest::newRow("0602") << 0602 << false;
    }
    // A refused file must raise EDatabaseError naming the ini path, but the message must not
    // contain the password it holds.
    void passwordFileMustBePrivate()
    {
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        writeIni(QStringLiteral("[database]\npassword=ini-secret\n"), mode_t(mode));
        if (accepted) {
            QCOMPARE(LoanSettings::password(), QStringLiteral("ini-secret"));
        } else {
            try {
                LoanSettings::password();
                QFAIL("no error");
            } catch (const EDatabaseError &e) {
                // The message must point the user to the file to fix.
                QVERIFY(e.message().contains(iniPath()));
                QVERIFY(!e.message().contains(QStringLiteral("ini-secret")));
            }
        }
        // The path alone is no secret: a readable file without a password is fine.
        writeIni(QStringLiteral("[database]\npath=/x/BANK.dbe\n"), 0644);
        QCOMPARE(LoanSettings::password(), QString());
        QCOMPARE(LoanSettings::databasePath(), QStringLiteral("/x/BANK.dbe"));
    }

    // Anything but a regular file is refused at once, with its name: a FIFO
    // would block the read, a device never end it, and neither is made private.
    void onlyARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("folder") << "folder";
    }
    // Puts something at iniPath() that is not a regular file, then expects every entry point,
    // store() included, to throw the same message. A FIFO made with 0600 would pass the permission
    // check, so its refusal must come from the file type alone.
    void onlyARegularFile()
    {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkpath(QFileInfo(iniPath()).absolutePath()));
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
        else if (kind == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), iniPath()));
        else
            QVERIFY(QDir().mkdir(iniPath()));
        const mode_t deviceMode = modeOf(QStringLiteral("/dev/zero"));
        const std::function<void()> uses[] = {
            [] { LoanSettings::databasePath(); },
            [] { LoanSettings::password(); },
            [] { LoanSettings::store(QStringLiteral("/new/BANK.dbe"), QStringLiteral("s3cret")); },
        };
        // Each call gets its own try, so one that returns without error fails the row by itself.
        for (const auto &use : uses) {
            try {
                use();
                QFAIL("no error");
            } catch (const EDatabaseError &e) {
                QCOMPARE(e.message(), QStringLiteral("The settings file %1 is not a regular file").arg(iniPath()));
            }
        }
        QCOMPARE(modeOf(QStringLiteral("/dev/zero")), deviceMode);
        // The environment still overrides without reading the file.
        qputenv("POZYKA_DATABASE", "/other/BANK.dbe");
        qputenv("POZYKA_PASSWORD", "env-secret");
        // With both variables set, neither call throws even though the bad file is still in place.
        QCOMPARE(LoanSettings::databasePath(), QStringLiteral("/other/BANK.dbe"));
        QCOMPARE(LoanSettings::password(), QStringLiteral("env-secret"));
    }

    // Every character of a path and a password comes back from the file that
    // store() wrote, which holds them as written.
    void storeRoundTrip_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("password");
        QTest::newRow("comma") << "/data/a,b/BANK.dbe" << "pass,word";
        QTest::newRow("semicolon") << "/data/a;b/BANK.dbe" << "pass;word";
        QTest::newRow("backslash") << "/data/a\\b\\/BANK.dbe" << "\\pass\\word\\";
        QTest::newRow("double quotes") << "\"/data/BANK.dbe\"" << "\"pass\" word\"";
        QTest::newRow("outer blanks") << "  /data/BANK.dbe " << " pass word  ";
        QTest::newRow("equals signs and brackets") << "srv:/data/=[x]=.dbe" << "=[database]=";
        QTest::newRow("hash and Cyrillic") << "/дані/#кредити/BANK.dbe" << "#Пароль;ї";
    }
    // Compares the raw bytes that store() wrote, to show that values are neither quoted nor
    // escaped. It then reads them back through databasePath() and password().
    void storeRoundTrip()
    {
        QFETCH(QString, path);
        QFETCH(QString, password);
        LoanSettings::store(path, password);
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The expected file is the [database] header, then path= and password= lines, each ending
        // in a bare "\n".
        QCOMPARE(QString::fromUtf8(f.readAll()), "[database]\npath=" + path + "\npassword=" + password + "\n");
        QCOMPARE(LoanSettings::databasePath(), path);
        QCOMPARE(LoanSettings::password(), password);
    }

    // A hand-written file: a value is the text after the first "=" to the line's end.
    void valuesAsWritten()
    {
        // The text has a comment line, a path in the [other] section that must be ignored, CRLF
        // endings, and a key written with blanks around it as " path = ". The password line ends
        // in a backslash.
        writeIni(QStringLiteral("; comment\n[other]\npath=/not/this\n[database]\r\n path = /a=b, c;d\\ \"e\" \r\n"
                                "password= p;w, \"x\\\n"),
                 0600);
        // The key matches despite its blanks. The value keeps its blank after "=" and its trailing
        // blank but loses the "\r", and quotes, commas and semicolons stay as written.
        QCOMPARE(LoanSettings::databasePath(), QStringLiteral(" /a=b, c;d\\ \"e\" "));
        QCOMPARE(LoanSettings::password(), QStringLiteral(" p;w, \"x\\"));
    }

    // Both "\n" and "\r" inside the password are refused before anything is written.
    void storeRefusesALineBreak()
    {
        for (const QString &password : {QStringLiteral("a\nb"), QStringLiteral("a\rb")}) {
            try {
                LoanSettings::store(QStringLiteral("/x/BANK.dbe"), password);
                QFAIL("no error");
            } catch (const EDatabaseError &e) {
                QCOMPARE(e.message(), QStringLiteral("The settings file %1 cannot hold a value with a line break")
                                          .arg(iniPath()));
            }
        }
        // No file appears, so store() checks its values before it creates the file.
        QVERIFY(!QFile::exists(iniPath()));
    }

    // Shows that store() leaves the file at 0600 both when it replaces a 0644 file and when it
    // creates a new one.
    void storeWritesAPrivateFile()
    {
        writeIni(QStringLiteral("[database]\npath=/old\n"), 0644);
        LoanSettings::store(QStringLiteral("/new/BANK.dbe"), QStringLiteral("s3cret"));
        QCOMPARE(modeOf(iniPath()), mode_t(0600));
        QCOMPARE(LoanSettings::databasePath(), QStringLiteral("/new/BANK.dbe"));
        QCOMPARE(LoanSettings::password(), QStringLiteral("s3cret"));
        QFile::remove(iniPath());
        LoanSettings::store(QStringLiteral("/new/BANK.dbe"), QStringLiteral("s3cret"));
        QCOMPARE(modeOf(iniPath()), mode_t(0600));
    }
};

// The test needs no widgets, so it runs without a GUI application object.
QTEST_GUILESS_MAIN(TestLoanSettings)
#include "tst_loansettings.moc"
