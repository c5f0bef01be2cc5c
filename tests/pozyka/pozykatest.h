#pragma once

#include "ProgramMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include "app/application.h"
#include "app/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>
#include <memory>

// The program's command line as a user starts it: its name alone.
struct ProgramArguments {
    int argc = 1;
    char name[7] = "pozyka";
    char *argv[2] = {name, nullptr};

    ProgramArguments() = default;
    ProgramArguments(const ProgramArguments &) = delete;
    ProgramArguments &operator=(const ProgramArguments &) = delete;
};

// The program's four windows made by its own start-up, for one test.
struct PozykaProgram {
    ProgramArguments arguments;
    std::unique_ptr<TApplication> application;

    PozykaProgram()
    {
        resetReferences();
        application = std::make_unique<TApplication>(arguments.argc, arguments.argv);
        CreateForms(*application);
        if (Form1) {
            Form1->show();
            QVERIFY(QTest::qWaitForWindowExposed(Form1));
            QCoreApplication::processEvents();   // the grid fetches its first screenful
        }
    }
    ~PozykaProgram()
    {
        application.reset();
        resetReferences();
    }
    static void resetReferences()
    {
        Form1 = nullptr;
        Form2 = nullptr;
        Form3 = nullptr;
        Form4 = nullptr;
        GuarantorForm = nullptr;
    }
};

// Types a text into an edit box the way a user does, replacing what it held.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // One key press per character, carrying its text (Cyrillic included).
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    QCOMPARE(edit->text(), text);
}

// The named controls that Tab reaches from first to last, each once; the
// items of a radio group count as the group.
inline QStringList tabChain(QWidget *first, const QString &last)
{
    QStringList seen;
    QWidget *w = first;
    for (int guard = 0; guard < 200; ++guard, w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget *named = w;
        while (named && named->objectName().isEmpty())
            named = named->parentWidget();
        if (auto *group = qobject_cast<TRadioGroup *>(named->parentWidget()))
            named = group;
        const QString name = named->objectName();
        if (seen.isEmpty() || seen.last() != name)
            seen << name;
        if (name == last)
            break;
    }
    return seen;
}

inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}
