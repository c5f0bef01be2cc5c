/*
 * Window behaviour shared by every form: placement at the first showing, border styles, and
 * closing rules that tie the program's end to the main window. closeEvent ends the loop through
 * the application object when the main window closes, and only hides any other form. Once the main
 * window is hidden, hideEvent checks after the current event whether any form is still visible,
 * and ends the loop when none is.
 */
#include "app/form.h"

#include "app/application.h"
#include "app/bind.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Closing never deletes a form; TApplication owns the forms and deletes them at exit.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TForm::showForm()
{
    setVisible(true);
    raise();
    activateWindow();
}

void TForm::closeForm()
{
    close();
}

void TForm::setBorderStyle(TBorderStyle style)
{
    switch (style) {
    case TBorderStyle::Sizeable:
        break;
    case TBorderStyle::Single:
        // The size is fixed at the current size, so the form must already have its designed size.
        setFixedSize(size());
        setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
        break;
    case TBorderStyle::ToolWindow:
        setWindowFlag(Qt::Tool, true);
        setFixedSize(size());
        break;
    }
}

void TForm::setPosition(TPosition position, QPoint designed)
{
    m_position = position;
    m_designed = designed;
    // A designed position applies at once. Centring waits for the first showing, when the frame's
    // size is known.
    if (position == TPosition::Designed)
        move(designed);
}

void TForm::setStayOnTop(bool on)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void TForm::activeAtLoad(std::function<void()> step)
{
    m_loadSteps.push_back(std::move(step));
}

void TForm::runLoadSteps()
{
    for (auto &step : m_loadSteps)
        step();
}

void TForm::runCreateHandler()
{
    if (m_onCreate)
        app::guarded(m_onCreate);
}

void TForm::showEvent(QShowEvent *event)
{
    // Placement happens only at the first showing; later showings keep the place the window was
    // left at.
    if (!m_placed) {
        m_placed = true;
        if (m_position == TPosition::DesktopCenter || m_position == TPosition::ScreenCenter) {
            QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
            if (screen) {
                const QRect area = screen->availableGeometry();
                const QRect frame = frameGeometry();
                // Example: an available area of 1920×1080 at the origin and an 800×600 frame give
                // a top-left corner of (560, 240).
                move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
            }
        }
    }
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    TApplication *a = TApplication::instance();
    if (a && a->mainForm() == this) {
        event->accept();
        a->terminate();
        return;
    }
    event->accept();   // hides; the window and its state live on
}

void TForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide the window system caused, such as minimising, does not count as the window going.
    if (event->spontaneous())
        return;
    // With the main window hidden, the last window to go ends the program,
    // whether it was closed or hidden by a command.
    TApplication *a = TApplication::instance();
    if (a && a->mainForm() && a->mainForm()->isHidden())
        QTimer::singleShot(0, [] {
            if (TApplication *app = TApplication::instance())
                app->quitIfNoWindowVisible();
        });
}
