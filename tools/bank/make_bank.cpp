// make_bank: creates a loan database (BANK.dbe) with its tables, optionally
// with demo contracts or many generated ones, and can record it in the
// per-user settings of the loan client.
#include "bank.h"

#include "LoanSettings.h"
#include "core/exceptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    // The application object must exist before parser.process, which prints help and option errors
    // under the name set next and exits the process on them.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make_bank"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the loan database (dialect 3, character set WIN1251) with the tables MAIN and por.\n"
        "A plain path uses the embedded engine; host:path or host/port:path a server."));
    parser.addHelpOption();
    QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("Database path (default: %1).")
                                                       .arg(LoanSettings::defaultDatabasePath()),
                             QStringLiteral("path"));
    QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("User name (default sysdba)."),
                               QStringLiteral("name"), QStringLiteral("sysdba"));
    // The password never comes from the command line, only from the environment variable this
    // option names; an unset variable gives an empty password.
    QCommandLineOption pwOpt(QStringLiteral("password-env"),
                             QStringLiteral("Environment variable that holds the password (default POZYKA_PASSWORD)."),
                             QStringLiteral("var"), QStringLiteral("POZYKA_PASSWORD"));
    QCommandLineOption demoOpt(QStringLiteral("demo"), QStringLiteral("Add demo contracts and guarantors."));
    QCommandLineOption countOpt(QStringLiteral("contracts"), QStringLiteral("Add N generated contracts."),
                                QStringLiteral("N"));
    QCommandLineOption existingOpt(QStringLiteral("existing"),
                                   QStringLiteral("Add the rows to an existing database instead of creating one."));
    QCommandLineOption saveOpt(QStringLiteral("save-settings"),
                               QStringLiteral("Record the path and password in the loan client's settings file "
                                              "(readable by its owner only)."));
    parser.addOptions({dbOpt, userOpt, pwOpt, demoOpt, countOpt, existingOpt, saveOpt});
    parser.process(app);

    QString path = parser.isSet(dbOpt) ? parser.value(dbOpt) : LoanSettings::defaultDatabasePath();
    // A local file (a path without a host) is recorded as an absolute path,
    // so that the loan client finds it from any folder; the rest stays as given.
    const bool local = !path.contains(QLatin1Char(':')) || QDir::isAbsolutePath(path);
    // For example, "BANK.dbe" run in /home/u becomes "/home/u/BANK.dbe". "srv:/data/bank.dbe" has
    // a colon and is not absolute, so it passes on unchanged.
    if (local && QDir::isRelativePath(path))
        path = QDir::currentPath() + QLatin1Char('/') + path;
    const QString password = qEnvironmentVariable(parser.value(pwOpt).toLocal8Bit().constData());
    const QString user = parser.value(userOpt);
    int count = 0;
    if (parser.isSet(countOpt)) {
        bool ok = false;
        count = parser.value(countOpt).toInt(&ok);
        // Text and negative numbers end the run with code 2 before any database is touched; 0 is
        // accepted and adds nothing.
        if (!ok || count < 0) {
            std::fprintf(stderr, "make_bank: --contracts needs a whole number\n");
            return 2;
        }
    }
    try {
        // Only the default path's folder is created; a folder given with --db must already exist.
        if (!parser.isSet(dbOpt)) {
            const QString folder = QFileInfo(path).absolutePath();
            if (!QDir().mkpath(folder))
                throw EDatabaseError(QStringLiteral("Cannot create the folder %1").arg(folder));
        }
        if (!parser.isSet(existingOpt)) {
            // Existence is checked only for local files; a server path goes straight to
            // createBank.
            if (local && QFileInfo::exists(path)) {
                std::fprintf(stderr, "make_bank: %s exists already (use --existing to add rows)\n",
                             qPrintable(path));
                return 1;
            }
            bank::createBank(path, password, user);
        }
        int made = 0;
        if (parser.isSet(demoOpt))
            made += bank::addDemo(path, password, user);
        if (count > 0) {
            // Generated contracts start at 100000, above the demo numbers 1 to 6.
            bank::addContracts(path, password, count, 100000, user);
            made += count;
        }
        // Settings are written only after every row has gone in, so a failure leaves them
        // unchanged.
        if (parser.isSet(saveOpt))
            LoanSettings::store(path, password);
        std::printf("%s: %d contracts added\n", qPrintable(path), made);
    } catch (const Exception &e) {
        std::fprintf(stderr, "make_bank: %s\n", e.what());
        return 1;
    }
    return 0;
}
