/*
 * Keeps the one application object: it makes the QApplication when none exists yet, records itself
 * in a file-level pointer that instance() and Application() both return, and owns the forms in
 * creation order. Each form made through createForm passes through adopt, which runs its load
 * steps and then its creation handler, makes the first form that loads the main window, and hides
 * it. run() then shows only the main window and enters Qt's loop, and terminate() is how the loop
 * ends.
 */
#include "app/application.h"

#include "core/exceptions.h"
#include "core/formatsettings.h"
#include "app/messages.h"

namespace {
TApplication *theApplication = nullptr;
}

TApplication::TApplication(int &argc, char **argv)
{
    if (!QApplication::instance())
        m_qt = std::make_unique<QApplication>(argc, argv);
    // Closing a secondary window never ends the program; the main window's
    // close does (TForm::closeEvent), and so does having no window left.
    QApplication::setQuitOnLastWindowClosed(false);
    app::FormatSettings::load(QLocale::system());
    theApplication = this;
}

TApplication::~TApplication()
{
    // Forms are deleted newest first, the reverse of creation order.
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        delete *it;
    m_forms.clear();
    theApplication = nullptr;
}

TApplication *TApplication::instance()
{
    return theApplication;
}

TApplication *Application()
{
    return theApplication;
}

void TApplication::adopt(TForm *form)
{
    // The form is kept even when its loading fails, so it is still deleted at exit. It gets no
    // creation handler, never becomes the main window, and m_failed stops every later createForm.
    m_forms.push_back(form);
    try {
        form->runLoadSteps();
    } catch (const Exception &e) {
        m_failed = true;
        app::messages().unhandled(QString::fromLatin1(e.className()), e.message());
        return;
    } catch (const std::exception &e) {
        m_failed = true;
        app::messages().unhandled(QStringLiteral("Exception"), QString::fromUtf8(e.what()));
        return;
    }
    form->runCreateHandler();
    if (!m_mainForm)
        m_mainForm = form;
    // Every form starts hidden, the main one too, until run() or a showForm call shows it.
    form->hide();
}

int TApplication::run()
{
    if (m_failed || !m_mainForm)
        return 1;
    m_mainForm->show();
    QApplication::exec();
    return 0;
}

void TApplication::terminate()
{
    // m_terminated stays set after the loop ends, so callers can tell an ended program from a
    // running one.
    m_terminated = true;
    QCoreApplication::quit();
}

void TApplication::quitIfNoWindowVisible()
{
    // Every form is a window, those without an owner (not among m_forms) too.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<TForm *>(w))
            return;
    terminate();
}
