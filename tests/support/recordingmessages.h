#pragma once

#include "app/messages.h"

#include <QString>
#include <QStringList>
#include <QVector>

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
