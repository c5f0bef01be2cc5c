#pragma once

#include <QString>
#include <exception>

namespace app {

// Every message box of the programs goes through this one service, so tests
// can record boxes instead of blocking on them.
class MessageService {
public:
    virtual ~MessageService() = default;
    // Error icon, one OK button, caption = the application title.
    virtual void error(const QString &caption, const QString &text);
    // "Application Error": error icon, task-modal; the failure's class and message.
    virtual void unhandled(const QString &className, const QString &message);
    // Warning icon, one OK button, task-modal, no owner.
    virtual void warning(const QString &caption, const QString &text);
    // OK / Cancel question; true for OK.
    virtual bool confirm(const QString &caption, const QString &text);
};

MessageService &messages();
// Replaces the service (not owned); nullptr restores the real boxes.
void setMessageService(MessageService *service);

// The executable's file name without folder and extension, first letter as
// stored and the rest in lower case.
QString applicationTitle();

// A full stop is added unless the text is empty or ends in a character that
// sorts at or before the full stop ("." " " "!" ")" ...).
QString withFullStop(const QString &message);

// The error box for a failure inside a handler.
void showException(const std::exception &e);
void showError(const QString &message);

} // namespace app
