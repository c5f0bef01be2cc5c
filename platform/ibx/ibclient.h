#pragma once
// Internal helpers of the Firebird components: text conversion for the wire.
#include <QByteArray>
#include <QString>

namespace ibx {

// Converts text between Qt and the connection's character set (iconv).
// A character that the set cannot hold is an EDatabaseError, never a substitute.
class Codec {
public:
    explicit Codec(const QString &firebirdCharset);
    ~Codec();
    Codec(const Codec &) = delete;
    Codec &operator=(const Codec &) = delete;

    const QString &charsetName() const { return m_charset; }
    // what names the text in the error ("parameter N", "statement"); secret
    // hides the offending character from the message.
    QByteArray encode(const QString &text, const QString &what = QString(), bool secret = false) const;
    QString decode(const char *data, int length) const;

private:
    QString m_charset;
    QByteArray m_iconvName;
    bool m_utf8 = false;
};

} // namespace ibx
