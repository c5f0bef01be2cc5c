#pragma once

#include "ProgramMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include "app/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>
#include <memory>

// The program's four windows made by its own start-up, for one test.
struct PozykaProgram {
    int argc = 1;
    char name[7] = "pozyka";
    char *argv[2] = {name, nullptr};
    std::unique_ptr<TApplication> application;

    PozykaProgram()
    {
        resetReferences();
        application = std::make_unique<TApplication>(argc, argv);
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

// The next control that Tab reaches after w.
inline QWidget *nextTabStop(QWidget *w)
{
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}
