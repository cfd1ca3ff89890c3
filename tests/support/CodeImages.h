#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures of codes for the tests, made at test time: QR codes by the `qrencode` program (its
// 8-bit mode keeps the payload's bytes as they are), bar codes drawn here from their tables.
class CodeImages
{
public:
    // A QR code of the payload, `module` pixels a module, with a 4-module quiet zone; a null
    // image (and the reason in *error) when qrencode cannot be run or fails.
    static QImage qr(const QByteArray &payload, int module = 4, QString *error = nullptr);
    // Interleaved 2 of 5 of an even number of digits, EAN-13 of 13 digits (check digit included).
    static QImage interleaved2of5(const QByteArray &digits, int narrow = 3);
    static QImage ean13(const QByteArray &digits, int module = 3);
    // A camera-like frame (RGB, a soft grey gradient with speckles) holding the code in its middle.
    static QImage cameraFrame(const QImage &code, const QSize &size = QSize(1280, 720));
    // Writes a picture as PNG; false on failure.
    static bool save(const QImage &image, const QString &path);
};
