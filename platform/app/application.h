#pragma once

#include <QApplication>
#include <memory>
#include <vector>

#include "app/form.h"

// The application object: creates the forms in order, owns them, runs the loop.
class TApplication {
public:
    TApplication(int &argc, char **argv);
    ~TApplication();

    // Creates a form; sets the reference before the form's definition loads.
    // A failure while it loads shows the unhandled-failure box, and no later
    // form is created; run() then returns 1.
    template <class T>
    void createForm(T *&reference)
    {
        if (m_failed)
            return;
        T *form = new T();
        reference = form;
        adopt(form);
    }

    // Shows the main window and runs the message loop until it closes.
    int run();

    TForm *mainForm() const { return m_mainForm; }
    const std::vector<TForm *> &forms() const { return m_forms; }   // in creation order
    bool failed() const { return m_failed; }
    static TApplication *instance();

    // Ends the loop when none of the program's windows is visible.
    void quitIfNoWindowVisible();
    // Ends the message loop (the main window's close).
    void terminate();
    bool terminated() const { return m_terminated; }

private:
    void adopt(TForm *form);

    std::unique_ptr<QApplication> m_qt;
    std::vector<TForm *> m_forms;   // in creation order; freed in reverse at exit
    TForm *m_mainForm = nullptr;
    bool m_failed = false;
    bool m_terminated = false;
};

// The application object of the running program.
TApplication *Application();
