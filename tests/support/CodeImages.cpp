/*
 * Makes pictures of codes for tests. qr runs the external qrencode program, feeds it the payload
 * on standard input and decodes the PNG it writes to standard output. interleaved2of5 and ean13
 * build a string of modules, '1' for bar and '0' for space, from their tables, and hand it to
 * bars, which paints it. cameraFrame sets any code image on a light sheet inside a speckled grey
 * gradient, and save writes a picture as PNG.
 */
#include "CodeImages.h"

#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>

namespace {
// The picture is (pattern length + 20) × unit pixels wide; for example "101" at unit 3 gives 69
// pixels.
QImage bars(const QString &pattern, int unit, int height)
{
    // pattern: '1' a bar module, '0' a space module; 10 modules of quiet zone on each side.
    const int quiet = 10;
    QImage image((int(pattern.size()) + 2 * quiet) * unit, height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter p(&image);
    // Only bar modules are painted; space modules and the quiet zones keep the white fill.
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == QLatin1Char('1'))
            p.fillRect((quiet + i) * unit, 0, unit, height, Qt::black);
    }
    return image;
}
} // namespace

QImage CodeImages::qr(const QByteArray &payload, int module, QString *error)
{
    QProcess qrencode;
    // -8 is 8-bit mode, -s sets the module size, -m 4 sets the margin, and "-o -" sends the PNG to
    // standard output.
    qrencode.start(QStringLiteral("qrencode"),
                   {QStringLiteral("-8"), QStringLiteral("-s"), QString::number(module), QStringLiteral("-m"),
                    QStringLiteral("4"), QStringLiteral("-o"), QStringLiteral("-")});
    if (!qrencode.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("qrencode cannot be run: ") + qrencode.errorString();
        return QImage();
    }
    qrencode.write(payload);
    // Closing standard input marks the end of the payload; otherwise qrencode keeps waiting and
    // waitForFinished times out.
    qrencode.closeWriteChannel();
    if (!qrencode.waitForFinished(10000) || qrencode.exitCode() != 0) {
        if (error)
            *error =
                QStringLiteral("qrencode failed: ") + QString::fromLocal8Bit(qrencode.readAllStandardError());
        return QImage();
    }
    QImage image = QImage::fromData(qrencode.readAllStandardOutput(), "PNG");
    if (image.isNull() && error)
        *error = QStringLiteral("qrencode wrote no picture");
    return image;
}

QImage CodeImages::interleaved2of5(const QByteArray &digits, int narrow)
{
    static const char *const widths[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                           "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    // A wide element is three modules and a narrow one is one.
    const auto run = [](QString &pattern, char kind, bool bar) {
        pattern += QString(kind == 'w' ? 3 : 1, bar ? QLatin1Char('1') : QLatin1Char('0'));
    };
    QString pattern = QStringLiteral("1010"); // start: narrow bar, space, bar, space
    // Digits go in pairs: the first sets the bar widths and the second sets the interleaved space
    // widths. For "12", wnnnw with nwnnw gives 111 0 1 000 1 0 1 0 111 000, 18 modules. An odd
    // last digit is skipped.
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const char *b = widths[digits.at(i) - '0'];
        const char *s = widths[digits.at(i + 1) - '0'];
        for (int k = 0; k < 5; ++k) {
            run(pattern, b[k], true);
            run(pattern, s[k], false);
        }
    }
    pattern += QStringLiteral("11101"); // stop: wide bar, narrow space, narrow bar
    return bars(pattern, narrow, 120);
}

QImage CodeImages::ean13(const QByteArray &digits, int module)
{
    static const char *const left[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                         "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char *const parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    // A right-hand code is the left-hand code with every module inverted.
    const auto right = [](int digit) {
        QString code = QString::fromLatin1(left[digit]);
        for (QChar &c : code)
            c = c == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        return code;
    };
    QString pattern = QStringLiteral("101");
    // The first digit is never drawn. It only chooses the L/G parity of the next six digits.
    const char *set = parity[digits.at(0) - '0'];
    for (int i = 1; i <= 6; ++i) {
        const int digit = digits.at(i) - '0';
        if (set[i - 1] == 'L') {
            pattern += QString::fromLatin1(left[digit]);
        } else {
            // A G code is the right-hand code reversed.
            QString g = right(digit);
            std::reverse(g.begin(), g.end());
            pattern += g;
        }
    }
    pattern += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        pattern += right(digits.at(i) - '0');
    // Guards plus twelve 7-module digits give 95 modules.
    pattern += QStringLiteral("101");
    return bars(pattern, module, 120);
}

QImage CodeImages::cameraFrame(const QImage &code, const QSize &size)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter p(&frame);
    QLinearGradient light(0, 0, size.width(), size.height());
    light.setColorAt(0, QColor(0x6f, 0x72, 0x78));
    light.setColorAt(1, QColor(0xb8, 0xb4, 0xac));
    p.fillRect(frame.rect(), light);
    // The fixed seed makes the speckles the same on every run.
    QRandomGenerator speckles(7);
    for (int i = 0; i < 4000; ++i) {
        const int grey = int(speckles.bounded(60, 200));
        p.fillRect(int(speckles.bounded(size.width())), int(speckles.bounded(size.height())), 2, 2,
                   QColor(grey, grey, grey));
    }
    // A sheet of paper under the code, as the web desk's screen or a print would show it.
    const QRect sheet(QPoint(0, 0), code.size() + QSize(40, 40));
    const QPoint at((size.width() - sheet.width()) / 2, (size.height() - sheet.height()) / 2);
    p.fillRect(sheet.translated(at), QColor(0xf4, 0xf4, 0xf0));
    // The code sits 20 pixels inside the sheet, which leaves a paper border on each side.
    p.drawImage(at + QPoint(20, 20), code);
    p.end();
    return frame;
}

bool CodeImages::save(const QImage &image, const QString &path)
{
    return image.save(path, "PNG");
}
