#pragma once

#include <QByteArray>
#include <QImage>

namespace app {

// Decodes a JPEG file's bytes with libjpeg; throws Exception when they are not one.
QImage decodeJpeg(const QByteArray &data);

} // namespace app
