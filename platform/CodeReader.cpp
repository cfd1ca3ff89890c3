/*
 * Turns a picture into packed 8-bit grey rows and hands them to a scanner from a module loaded at
 * run time. module() resolves the module's three entry points once per process. Each CodeReader
 * makes its own scanner on its first read and destroys it with the module's function. During a
 * scan the module calls appendCode once for each code found, and appendCode appends it to the
 * QList given as context. textOf chooses the text encoding of each code's bytes.
 */
#include "CodeReader.h"

#include "CodeReaderEntryPoints.h"
#include "Folders.h"
#include "TextEncoding.h"

#include <QDebug>
#include <QLibrary>

namespace {
using namespace CodeReaderModule;

// All pointers stay null when loading fails; callers test create or scan for null before using the
// module.
struct Module
{
    CreateScanner create = nullptr;
    DestroyScanner destroy = nullptr;
    ScanCodes scan = nullptr;
};

Module load()
{
    const QString path = CodeReader::modulePath();
    if (path.isEmpty()) {
        qWarning().noquote() << "the code reader module is missing: no codes can be read";
        return {};
    }
    QLibrary library(path);
    // Keeps the library loaded for the process, so the function pointers kept in Module stay
    // usable after the QLibrary goes out of scope.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    Module m;
    m.create = reinterpret_cast<CreateScanner>(library.resolve(CreateName));
    m.destroy = reinterpret_cast<DestroyScanner>(library.resolve(DestroyName));
    m.scan = reinterpret_cast<ScanCodes>(library.resolve(ScanName));
    // All three entry points are needed. If one is missing the whole Module is returned empty, so
    // isAvailable() gives false.
    if (!m.create || !m.destroy || !m.scan) {
        qWarning().noquote() << "the code reader module could not be loaded:" << library.errorString();
        return {};
    }
    return m;
}

// Loaded once, by whichever thread reads first.
const Module &module()
{
    // A failed load is not tried again; every later read finds the same empty Module.
    static const Module m = load();
    return m;
}

// The context must be the QList<DecodedCode> that decodeGrey passes to scan. The data is taken by
// size, so codes may hold zero bytes.
void appendCode(void *context, const char *symbology, const char *data, unsigned long size)
{
    DecodedCode code;
    code.symbology = QString::fromLatin1(symbology);
    code.data = QByteArray(data, qsizetype(size));
    code.text = CodeReader::textOf(code.data);
    static_cast<QList<DecodedCode> *>(context)->append(code);
}
} // namespace

struct CodeReader::Private
{
    void *scanner = nullptr; // made by the module on the first read
    // Set on the first read, so a scanner that could not be made is not asked for again on every
    // frame.
    bool tried = false;
    // Kept between reads so a padded picture does not allocate a new buffer each frame.
    QByteArray rows; // packed copy of a picture whose rows carry padding
};

CodeReader::CodeReader() : d(std::make_unique<Private>()) { }

CodeReader::~CodeReader()
{
    // A scanner exists only when create succeeded, so the module is loaded here.
    if (d->scanner)
        module().destroy(d->scanner);
}

QString CodeReader::modulePath()
{
    return Folders::besideApplication(QStringLiteral("morvaline_codereader.so"));
}

bool CodeReader::isAvailable()
{
    return module().scan != nullptr;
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
            // The weights add up to 256, so white stays 255 ((255*256)>>8). Pure red gives
            // (255*77)>>8 = 76.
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
    // Other formats are converted to RGB32 first, so rgbToGrey can read one QRgb for each pixel.
    const QImage rgb = isRgb32(image.format()) ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage grey(rgb.size(), QImage::Format_Grayscale8);
    // Grey rows are padded to 4 bytes. A width of 30 gives 32 bytes per line, so the luma is
    // packed first and copied row by row.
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
    // Grey input goes on with its own stride; decodeGrey packs it only if that stride holds
    // padding.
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
    // A stride shorter than the width would make rows overlap, so such input gives no codes.
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return codes;
    const uchar *packed = pixels;
    // For example, width 30 and stride 32 copies 30 bytes of each row into d->rows.
    if (stride != width) {
        d->rows.resize(qsizetype(width) * height);
        for (int y = 0; y < height; ++y)
            memcpy(d->rows.data() + qsizetype(y) * width, pixels + qsizetype(y) * stride, size_t(width));
        packed = reinterpret_cast<const uchar *>(d->rows.constData());
    }
    // tried is set before create, so a failed create leaves scanner null and is not repeated.
    if (!d->tried) {
        d->tried = true;
        if (const Module &m = module(); m.create)
            d->scanner = m.create();
    }
    if (!d->scanner)
        return codes;
    // Codes arrive only through appendCode, in the order the scanner reports them.
    module().scan(d->scanner, packed, width, height, &appendCode, &codes);
    return codes;
}

QString CodeReader::textOf(const QByteArray &bytes)
{
    // Plain ASCII bytes are valid UTF-8, so they take this branch. Latin-1 at the end accepts any
    // byte sequence.
    if (TextEncoding::isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    if (const auto shiftJis = TextEncoding::fromShiftJis(bytes))
        return *shiftJis;
    return QString::fromLatin1(bytes);
}
