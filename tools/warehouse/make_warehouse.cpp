// make_warehouse --db PATH [--aliases FILE] [--alias NAME] [--goods N] [--receipt-lines N]
//                [--sale-lines N] [--large] [--no-alias]
// Creates the warehouse database with demo data and registers its alias.
#include "core/exceptions.h"
#include "demodata.h"
#include "localsql/aliases.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

// Turns the options into DemoOptions, creates the file and then, unless --no-alias is given,
// registers the alias; it returns 2 for a missing or bad option, 1 when creation or registration
// throws an Exception, and 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Creates the warehouse database with demo data and registers its alias."));
    p.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Database file to create (must not exist)."), QStringLiteral("PATH"));
    const QCommandLineOption aliases(QStringLiteral("aliases"), QStringLiteral("Alias file (default: the engine's aliases.ini)."), QStringLiteral("FILE"));
    const QCommandLineOption alias(QStringLiteral("alias"), QStringLiteral("Alias name (default zapasy)."), QStringLiteral("NAME"), QStringLiteral("zapasy"));
    const QCommandLineOption goods(QStringLiteral("goods"), QStringLiteral("Number of goods."), QStringLiteral("N"));
    const QCommandLineOption receiptLines(QStringLiteral("receipt-lines"), QStringLiteral("Number of receipt lines."), QStringLiteral("N"));
    const QCommandLineOption saleLines(QStringLiteral("sale-lines"), QStringLiteral("Number of sale lines."), QStringLiteral("N"));
    const QCommandLineOption large(QStringLiteral("large"), QStringLiteral("100,000 goods and 1,000,000 receipt lines."));
    const QCommandLineOption noAlias(QStringLiteral("no-alias"), QStringLiteral("Do not register the alias."));
    p.addOptions({db, aliases, alias, goods, receiptLines, saleLines, large, noAlias});
    // QCommandLineParser::process answers --help itself and ends the program on an unknown option,
    // so the checks below only see parsed options.
    p.process(app);

    if (!p.isSet(db)) {
        std::fprintf(stderr, "make_warehouse: --db PATH is required\n");
        return 2;
    }
    // The base values come first so that any explicit count overrides them; for example --large
    // --goods 500 gives 500 goods and 1,000,000 receipt lines.
    warehouse::DemoOptions o = p.isSet(large) ? warehouse::DemoOptions::large() : warehouse::DemoOptions();
    // Leaves the field untouched when its option is absent, so the default or --large value stays;
    // returns false after printing a message when the value is bad.
    auto number = [&](const QCommandLineOption &opt, int &out) {
        if (!p.isSet(opt))
            return true;
        bool ok = false;
        const int v = p.value(opt).toInt(&ok);
        if (!ok || v < (&opt == &goods ? 1 : 0)) {
            std::fprintf(stderr, "make_warehouse: bad value for --%s\n", qPrintable(opt.names().first()));
            return false;
        }
        out = v;
        return true;
    };
    // The checks stop at the first bad value, so only one message is printed.
    if (!number(goods, o.goods) || !number(receiptLines, o.receiptLines) || !number(saleLines, o.saleLines))
        return 2;

    // An absolute path is stored in the alias, so it stays valid whatever the working directory is
    // later.
    const QString path = QFileInfo(p.value(db)).absoluteFilePath();
    try {
        QElapsedTimer t;
        t.start();
        warehouse::createWarehouse(path, o);
        std::printf("created %s (%d goods, %d receipt lines) in %.1f s\n", qPrintable(path), o.goods, o.receiptLines,
                    t.elapsed() / 1000.0);
        if (!p.isSet(noAlias)) {
            const QString file = p.isSet(aliases) ? p.value(aliases) : localsql::AliasRegistry::configPath();
            localsql::AliasRegistry::registerAlias(p.value(alias), path, file);
            std::printf("alias %s registered in %s\n", qPrintable(p.value(alias)), qPrintable(file));
        }
    } catch (const Exception &e) {
        std::fprintf(stderr, "make_warehouse: %s\n", e.what());
        return 1;
    }
    return 0;
}
