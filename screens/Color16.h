#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// Every colour of the application is given as a 32-bit 0xAARRGGBB word.
QColor colorWithInt(quint32 argb);
// The opaque colour of a six-digit hexadecimal text ("#39A8FF", "0x39a8ff", " 39A8FF\n");
// an invalid QColor when the text does not have exactly six digits after the prefix.
QColor colorWithHexString(const QString &text);
