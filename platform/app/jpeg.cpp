/*
 * Decodes JPEG bytes held in memory into an RGB QImage with libjpeg, turning libjpeg's fatal
 * errors into Exception. The error manager's exit handler formats the message into its own buffer
 * and long-jumps back into decodeJpeg, which frees the decompressor before throwing.
 */
#include "app/jpeg.h"

#include "core/exceptions.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace app {

namespace {
struct ErrorManager {
    // base comes first, so the library's pointer to it can be cast back to the whole struct in
    // onError.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, err->message);
    // libjpeg expects error_exit not to return, so control jumps back to decodeJpeg's setjmp.
    std::longjmp(err->jump, 1);
}
} // namespace

QImage decodeJpeg(const QByteArray &data)
{
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.message[0] = 0;
    QImage image;
    // setjmp returns nonzero only on the jump from onError, after which the decompressor is
    // destroyed and the formatted message is thrown.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        throw Exception(QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(err.message)));
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // RGB output is requested for every source, grayscale included, so each decoded row fills
    // three bytes per pixel as Format_RGB888 expects.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    // One scanline per call is written straight into the image's row of the same index.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

} // namespace app
