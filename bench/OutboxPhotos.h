#pragma once
// Outbox rows as the editor leaves them: each listing's photos written to the photo store the
// way the editor writes them (ImageDBControl::storeImageToLocal: JPEG files at the camera's size,
// at the quality the store gives their width), the files named in the row and the first one its
// cover (CarPicName), which the list row shows.

#include "tests/core/OutboxFixture.h"

#include "core/CarDBControl.h"
#include "core/ImageDBControl.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

namespace bench {

// A photo as the photo assistant's camera hands it to the editor: the phone held sideways, twice
// the screen's points (1136 x 640), a street scene with some texture as a real photo has.
inline QImage cameraPhoto(int n)
{
    QImage image(1136, 640, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(80 + (n * 17) % 80, 140, 220));
    sky.setColorAt(1, QColor(215, 225, 235));
    p.fillRect(0, 0, 1136, 320, sky);
    p.fillRect(0, 320, 1136, 320, QColor(78, 80, 86));
    p.setBrush(QColor::fromHsv((n * 47) % 360, 190, 200));
    p.drawRoundedRect(QRectF(220, 250, 700, 260), 50, 50);
    for (int i = 0; i < 300; ++i)
        p.fillRect((i * 97 + n * 13) % 1136, (i * 61) % 640, 14, 14, QColor::fromHsv((i * 7) % 360, 70, 190));
    return image;
}

// Stores `count` outbox rows of the on-sale list in `submitType`, each with `photos` photos.
inline void addOutboxRowsWithPhotos(int count, const QString &submitType, int photos = 3)
{
    for (int i = 0; i < count; ++i) {
        auto listing =
            outboxtest::makeListing(QStringLiteral("本地车源 %1").arg(i), QStringLiteral("1"), submitType);
        QStringList files, types;
        for (int k = 0; k < photos; ++k) {
            files.append(
                ImageDBControl::sharedImageDBControl()->storeImageToLocal(cameraPhoto(i * photos + k)));
            types.append(QStringLiteral("1"));
        }
        listing->setPictureFilePathStr(files.join(QLatin1Char('|')));
        listing->setPictureEditTypeStr(types.join(QLatin1Char('|')));
        listing->setCarPicName(files.value(0));
        CarDBControl::SaveCarBeanToDb(listing);
    }
}

} // namespace bench
