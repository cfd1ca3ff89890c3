#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

// One code found in a picture.
struct DecodedCode
{
    QString symbology; // "QR-Code", "EAN-13", ...
    QByteArray data; // the bytes the reader hands on
    QString text; // those bytes as text (see CodeReader::textOf)
};

// Finds two-dimensional codes and bar codes in pictures with zbar's image scanner: QR codes and
// zbar's other default symbologies, with Interleaved 2 of 5 switched off (its short numeric codes
// are read by mistake from printed text and edges). zbar is in the code reader module
// (morvaline_codereader.so), loaded on the first read; without it a warning says so once and no
// codes are found. Not thread-safe: one reader per thread.
class CodeReader
{
public:
    CodeReader();
    ~CodeReader();
    CodeReader(const CodeReader &) = delete;
    CodeReader &operator=(const CodeReader &) = delete;

    // Any picture; it is read as 8-bit grey first. Codes in the order zbar finds them.
    QList<DecodedCode> decode(const QImage &image);
    // An 8-bit grey picture, `stride` bytes a row. Rows are copied only when stride != width.
    QList<DecodedCode> decodeGrey(const uchar *pixels, int width, int height, qsizetype stride);

    // Whether the code reader module is loaded (loads it on the first call).
    static bool isAvailable();
    // Where the module is looked for: next to the executable, else in the build's shell folder.
    // Empty when it is in neither.
    static QString modulePath();

    // The grey picture decode() reads.
    static QImage toGrey(const QImage &image);
    // The text of a code's bytes: UTF-8 when they are valid UTF-8, else Shift-JIS when they are
    // valid Shift-JIS, else Latin-1 (every byte a character); never fails.
    static QString textOf(const QByteArray &bytes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
