/*
 * Keeps a list of lines that Text() joins into one string with CR LF after each line and SetText()
 * splits on CR, LF or CR LF; every change goes through changed(), which calls onChange when it is
 * set.
 */
#include "dataset/strings.h"

QString TStrings::Text() const
{
    QString out;
    for (const QString &line : m_lines) {
        out += line;
        out += QLatin1String("\r\n");
    }
    return out;
}

void TStrings::SetText(const QString &text)
{
    QStringList lines;
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, not three.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break becomes a last line; a text ending in a break adds no empty line,
    // so Text()'s final CR LF gives none.
    if (start < n)
        lines << text.mid(start);
    m_lines = lines;
    changed();
}

void TStrings::Add(const QString &line)
{
    m_lines << line;
    changed();
}

void TStrings::Clear()
{
    m_lines.clear();
    changed();
}

void TStrings::setLines(const QStringList &lines)
{
    m_lines = lines;
    changed();
}

void TStrings::changed()
{
    if (onChange)
        onChange();
}
