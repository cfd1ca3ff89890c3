#include "CodeReader.h"

#include "TextEncoding.h"

#include <zbar.h>

struct CodeReader::Private
{
    zbar::zbar_image_scanner_t *scanner = nullptr;
    QByteArray rows; // packed copy of a picture whose rows carry padding
};

CodeReader::CodeReader() : d(std::make_unique<Private>())
{
    d->scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(d->scanner, zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
}

CodeReader::~CodeReader()
{
    zbar::zbar_image_scanner_destroy(d->scanner);
}

namespace {
// Luma of 32-bit RGB pixels (Rec. 601 weights in 8-bit fixed point) into packed rows. Qt's own
// conversion to grey goes through colour management and costs as much as reading the code.
void rgbToGrey(const QImage &rgb, uchar *out)
{
    const int width = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *row = out + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            row[x] = uchar((qRed(p) * 77 + qGreen(p) * 150 + qBlue(p) * 29) >> 8);
        }
    }
}

bool isRgb32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}
} // namespace

QImage CodeReader::toGrey(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_Grayscale8)
        return image;
    const QImage rgb = isRgb32(image.format()) ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage grey(rgb.size(), QImage::Format_Grayscale8);
    if (grey.bytesPerLine() == grey.width()) {
        rgbToGrey(rgb, grey.bits());
    } else {
        QByteArray packed(qsizetype(rgb.width()) * rgb.height(), Qt::Uninitialized);
        rgbToGrey(rgb, reinterpret_cast<uchar *>(packed.data()));
        for (int y = 0; y < grey.height(); ++y)
            memcpy(grey.scanLine(y), packed.constData() + qsizetype(y) * grey.width(), size_t(grey.width()));
    }
    return grey;
}

QList<DecodedCode> CodeReader::decode(const QImage &image)
{
    if (image.isNull())
        return {};
    if (image.format() == QImage::Format_Grayscale8)
        return decodeGrey(image.constBits(), image.width(), image.height(), image.bytesPerLine());
    // Straight into the packed rows zbar reads.
    const QImage rgb = isRgb32(image.format()) ? image : image.convertToFormat(QImage::Format_RGB32);
    QByteArray packed(qsizetype(rgb.width()) * rgb.height(), Qt::Uninitialized);
    rgbToGrey(rgb, reinterpret_cast<uchar *>(packed.data()));
    return decodeGrey(reinterpret_cast<const uchar *>(packed.constData()), rgb.width(), rgb.height(),
                      rgb.width());
}

QList<DecodedCode> CodeReader::decodeGrey(const uchar *pixels, int width, int height, qsizetype stride)
{
    QList<DecodedCode> codes;
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return codes;
    const uchar *packed = pixels;
    if (stride != width) {
        d->rows.resize(qsizetype(width) * height);
        for (int y = 0; y < height; ++y)
            memcpy(d->rows.data() + qsizetype(y) * width, pixels + qsizetype(y) * stride, size_t(width));
        packed = reinterpret_cast<const uchar *>(d->rows.constData());
    }
    zbar::zbar_image_t *image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, unsigned(width), unsigned(height));
    zbar::zbar_image_set_data(image, packed, (unsigned long)width * (unsigned long)height, nullptr);
    if (zbar::zbar_scan_image(d->scanner, image) > 0) {
        for (const zbar::zbar_symbol_t *symbol = zbar::zbar_image_first_symbol(image); symbol;
             symbol = zbar::zbar_symbol_next(symbol)) {
            DecodedCode code;
            code.symbology =
                QString::fromLatin1(zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(symbol)));
            code.data = QByteArray(zbar::zbar_symbol_get_data(symbol),
                                   qsizetype(zbar::zbar_symbol_get_data_length(symbol)));
            code.text = textOf(code.data);
            codes.append(code);
        }
    }
    zbar::zbar_image_destroy(image);
    return codes;
}

QString CodeReader::textOf(const QByteArray &bytes)
{
    if (TextEncoding::isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    if (const auto shiftJis = TextEncoding::fromShiftJis(bytes))
        return *shiftJis;
    return QString::fromLatin1(bytes);
}
