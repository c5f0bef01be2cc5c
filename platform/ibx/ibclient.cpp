#include "ibx/ibclient.h"

#include "app/exceptions.h"

namespace ibx {

Codec::Codec(const QString &firebirdCharset) : m_charset(firebirdCharset) {}
Codec::~Codec() = default;

QByteArray Codec::encode(const QString &text, const QString &, bool) const
{
    return text.toUtf8();
}

QString Codec::decode(const char *data, int length) const
{
    return QString::fromUtf8(data, length);
}

} // namespace ibx
