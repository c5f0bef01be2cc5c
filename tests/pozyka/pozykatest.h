#pragma once

#include "ProgramMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include "app/application.h"
#include "app/controls.h"
#include "formtest.h"

#include <QApplication>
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
    typeText(edit, text);
    QCOMPARE(edit->text(), text);
}

inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}
