#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A list of text lines, as a query holds its statement. text() ends every
// line with CR LF; setText() splits a text back into lines.
class TStrings {
public:
    QString text() const;
    void setText(const QString &text);
    void add(const QString &line);
    void clear();

    int count() const { return m_lines.size(); }
    const QString &operator[](int i) const { return m_lines.at(i); }
    const QStringList &lines() const { return m_lines; }
    void setLines(const QStringList &lines);

    // Called after every change, once per change.
    std::function<void()> onChange;

private:
    void changed();
    QStringList m_lines;
};
