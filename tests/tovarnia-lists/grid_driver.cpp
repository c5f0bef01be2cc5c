// A second tovarnia for the tests: the program's forms on the alias that
// LOCALSQL_ALIASES names, every window created as at start-up, the
// counterparty window shown from the menu, then commands on standard input,
// one per line, fields separated by tabs, each answered by one line:
//   edit <name> <column> <text>   types into that row's cell and presses Enter
//   insert <name>                 Insert, the name, Enter
//   delete <name>                 Ctrl+Delete on that row, confirmed
//   quit
// The answer is "ok", or "error" and the texts of the boxes that came up.
#include "ProgramMain.h"
#include "main.h"

#include "app/application.h"
#include "gridhands.h"
#include "recordingmessages.h"

#include <QAction>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    RecordingMessages boxes;
    TApplication application(argc, argv);
    CreateForms(application);
    if (application.failed()) {
        std::printf("error %s\n", qPrintable(boxes.texts().join(QLatin1String(" | "))));
        return 1;
    }
    MainForm->show();
    MainForm->findChild<QAction *>(QStringLiteral("cat_Contragents"))->trigger();
    std::printf("ready\n");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList f = QString::fromStdString(line).split(QLatin1Char('\t'));
        boxes.boxes.clear();
        QString answer = QStringLiteral("ok");
        if (f.value(0) == QLatin1String("quit"))
            break;
        if (f.value(0) == QLatin1String("edit") && f.size() == 4) {
            const int row = gridhands::rowOf(f.at(1));
            if (row < 0)
                answer = QStringLiteral("error no row ") + f.at(1);
            else
                gridhands::typeIntoRow(row, f.at(2).toInt(), f.at(3));
        } else if (f.value(0) == QLatin1String("insert") && f.size() == 2) {
            gridhands::insertRow(f.at(1));
        } else if (f.value(0) == QLatin1String("delete") && f.size() == 2) {
            const int row = gridhands::rowOf(f.at(1));
            if (row < 0)
                answer = QStringLiteral("error no row ") + f.at(1);
            else
                gridhands::deleteRow(row);
        } else {
            answer = QStringLiteral("error unknown command");
        }
        QStringList shown;
        for (const auto &b : boxes.boxes)
            if (b.kind != QLatin1String("confirm"))
                shown << b.text;
        if (!shown.isEmpty())
            answer = QStringLiteral("error ") + shown.join(QLatin1String(" | "));
        std::printf("%s\n", answer.toUtf8().constData());
        std::fflush(stdout);
    }
    return 0;
}
