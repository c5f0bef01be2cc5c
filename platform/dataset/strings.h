#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A list of text lines, as a query holds its statement. text() ends every
// line with CR LF; setText() splits a text back into lines.
class TStrings {
public:
    QString Text() const;
    void SetText(const QString &text);
    void Add(const QString &line);
    void Clear();

    int Count() const { return m_lines.size(); }
    const QString &operator[](int i) const { return m_lines.at(i); }
    const QStringList &lines() const { return m_lines; }
    void setLines(const QStringList &lines);

    // Called after every change, once per change.
    std::function<void()> onChange;

private:
    void changed();
    QStringList m_lines;
};
