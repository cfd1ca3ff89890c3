#pragma once

// Album photos on disk for the album screens' tests and gallery.
#include "editor/ImageHelperManager.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

namespace albumfixture {

// A photo-like picture: a sky, a road and a car-coloured block, numbered.
inline QImage photo(int number, int width = 640, int height = 480)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width, height / 2, QColor(120 + (number * 37) % 100, 170, 230));
    p.fillRect(0, height / 2, width, height / 2, QColor(90, 90, 96));
    p.setBrush(QColor::fromHsv((number * 47) % 360, 200, 220));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(width * 0.2, height * 0.35, width * 0.6, height * 0.3), 20, 20);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(height / 6);
    p.setFont(font);
    p.drawText(QRect(0, 0, width, height / 3), Qt::AlignCenter, QString::number(number));
    return image;
}

// Writes `count` JPEG photos into the album folder; their paths.
inline QStringList writePhotos(int count, int firstNumber = 1)
{
    ImageHelperManager &album = ImageHelperManager::sharedImageHelperManager();
    album.createHelperPath();
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path =
            album.helperPath() + QStringLiteral("/photo%1.jpg").arg(firstNumber + i, 3, 10, QLatin1Char('0'));
        photo(firstNumber + i).save(path, "JPG", 85);
        paths << path;
    }
    return paths;
}

} // namespace albumfixture
