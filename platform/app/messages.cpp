/*
 * Shows the program's message boxes through a replaceable service: messages() returns the service
 * set with setMessageService, or else a default that opens modal Qt boxes. showError and
 * showException give every error box the application title as caption and a message ending in
 * punctuation.
 */
#include "app/messages.h"

#include "core/exceptions.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace app {

namespace {
MessageService defaultService;
MessageService *current = nullptr;
} // namespace

void MessageService::error(const QString &caption, const QString &text)
{
    // The error box belongs to the active window. The unhandled and warning boxes have no parent
    // and are made application-modal instead.
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void MessageService::unhandled(const QString &className, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                    QStringLiteral("Exception %1 in module %2.\n%3").arg(className, applicationTitle(), withFullStop(message)),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void MessageService::warning(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool MessageService::confirm(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                    QApplication::activeWindow());
    // Cancel is the default, so Enter alone never confirms.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

MessageService &messages()
{
    // Setting a null service brings back the default one.
    return current ? *current : defaultService;
}

void setMessageService(MessageService *service)
{
    current = service;
}

QString applicationTitle()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    if (name.isEmpty())
        return name;
    // The executable's name with its first letter kept and the rest lowercased: "INVENTORY" or
    // "inventory.bin" gives "Inventory".
    return name.left(1) + name.mid(1).toLower();
}

QString withFullStop(const QString &message)
{
    // A message whose last character sorts at or below '.', such as '.', '!' or ')', is left as it
    // is. "Not found" becomes "Not found.", and an empty message stays empty.
    if (message.isEmpty() || message.back() <= QLatin1Char('.'))
        return message;
    return message + QLatin1Char('.');
}

void showError(const QString &message)
{
    messages().error(applicationTitle(), withFullStop(message));
}

void showException(const std::exception &e)
{
    // The library's own Exception shows its message(); any other exception shows what().
    if (auto *ex = dynamic_cast<const Exception *>(&e))
        showError(ex->message());
    else
        showError(QString::fromUtf8(e.what()));
}

} // namespace app
