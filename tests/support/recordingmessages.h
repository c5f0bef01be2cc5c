#pragma once

#include "app/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <functional>

// Records message boxes instead of showing them; installs itself while alive.
class RecordingMessages : public app::MessageService {
public:
    struct Box {
        QString kind;      // "error", "unhandled", "warning", "confirm"
        QString caption;
        QString text;
    };

    RecordingMessages() { app::setMessageService(this); }
    ~RecordingMessages() override { app::setMessageService(nullptr); }

    void error(const QString &caption, const QString &text) override { boxes.push_back({"error", caption, text}); }
    void unhandled(const QString &className, const QString &message) override
    {
        boxes.push_back({"unhandled", className, message});
    }
    void warning(const QString &caption, const QString &text) override { boxes.push_back({"warning", caption, text}); }
    bool confirm(const QString &caption, const QString &text) override
    {
        boxes.push_back({"confirm", caption, text});
        return confirmAnswer;
    }

    int count(const QString &kind) const
    {
        int n = 0;
        for (const Box &b : boxes)
            n += b.kind == kind;
        return n;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Box &b : boxes)
            out << b.kind + QLatin1String(": ") + b.text;
        return out;
    }

    QVector<Box> boxes;
    bool confirmAnswer = true;
};

// The next real message box, as the user sees it: from inside the loop that
// the box runs, it is found, read and answered with a key pressed where the
// keyboard sends it (Enter: the default button) or a click on a button.
class BoxAnswer {
public:
    struct Shown {
        bool seen = false;
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        Qt::WindowModality modality = Qt::NonModal;
        bool owned = false;      // has an owner window
        bool answered = true;    // closed by the answer, not by the deadline
        int further = 0;         // boxes after this one
    };

    // Presses a key on the box.
    explicit BoxAnswer(Qt::Key key = Qt::Key_Return) : m_key(key) { start(); }
    // Clicks one of its buttons.
    explicit BoxAnswer(QMessageBox::StandardButton button) : m_button(button) { start(); }

    // Runs while the box is shown, before the answer.
    std::function<void()> whileShown;
    Shown box;

private:
    void start()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    void poll()
    {
        auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!b || !b->isVisible())
            return;
        if (b == m_answered) {
            // Still shown after the answer: close it so that the test goes on, and fail.
            if (++m_waits > 200) {
                box.answered = false;
                b->done(QMessageBox::Cancel);
            }
            return;
        }
        if (box.seen) {   // a further box: counted and answered alike
            ++box.further;
            answer(b);
            return;
        }
        box.seen = true;
        box.caption = b->windowTitle();
        box.text = b->text();
        box.icon = b->icon();
        box.buttons = b->standardButtons();
        box.defaultButton = b->defaultButton() ? b->standardButton(b->defaultButton()) : QMessageBox::NoButton;
        box.modality = b->windowModality();
        box.owned = b->parentWidget() != nullptr;
        if (whileShown)
            whileShown();
        answer(b);
    }

    void answer(QMessageBox *b)
    {
        m_answered = b;
        m_waits = 0;
        if (m_button != QMessageBox::NoButton) {
            if (QAbstractButton *button = b->button(m_button))
                QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QWidget *focus = b->focusWidget() ? b->focusWidget() : b;
            QTest::keyClick(focus, m_key);
        }
    }

    Qt::Key m_key = Qt::Key_Return;
    QMessageBox::StandardButton m_button = QMessageBox::NoButton;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
    int m_waits = 0;
};
