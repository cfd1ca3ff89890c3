/*
 * Builds a listing row's card and fills it from a listing record. The constructor lays out a white
 * bordered card with a photo view and four labels at fixed coordinates. setCarInfo writes the
 * title, the price, the mileage with the registration year and the last-change time, then
 * showPhoto starts the photo. Outbox rows (IsLocalData) print price and mileage as numbers and
 * have their photo file decoded by ImageThumbnailLoader; service rows show their strings as given
 * and load the photo URL through ImageCache. Each photo request carries the value m_photoSerial
 * had when it started, so only the newest request of a reused row may fill it.
 */
#include "KXTableViewCell.h"

#include "core/EntityHelper.h"
#include "core/ImageDBControl.h"
#include "platform/ImageCache.h"
#include "platform/ImageThumbnailLoader.h"
#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/View.h"

#include <QPointer>
#include <QUrl>

namespace {

// Shared by the four text labels, which differ only in frame, line count, colour and font.
PQLabel *label(const QRectF &frame, QWidget *parent, int lines, quint32 colour, const QFont &font)
{
    auto *l = new PQLabel(frame, parent);
    l->setNumberOfLines(lines);
    l->setTextColor(colorWithInt(colour));
    l->setFont(font);
    return l;
}

} // namespace

KXTableViewCell::KXTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(ui::TableViewCell::Default, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::white);
    setSelectionStyle(SelectionNone);
    contentView()->setBackgroundColor(Qt::transparent);

    // The card is inset 10 points in the content view, and the photo and labels are placed in card
    // coordinates. The text column starts at x 106, which is the photo's 8 + 90 points plus an 8
    // point gap.
    m_bgView = new ui::View(QRectF(10, 10, 300, 77), contentView());
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setBorder(0.5, colorWithInt(0xffeeeeee));

    m_carImageView = new ui::ImageView(QRectF(8, 8, 90, 60), m_bgView);
    m_carImageView->setContentMode(ui::ImageView::AspectFill);
    // The placeholder shows until a photo arrives; showPhoto sets it again for each new record.
    m_carImageView->setImageNamed(QStringLiteral("image_carDefault"));

    m_carNameLabel = label(QRectF(106, 5, 184, 36), m_bgView, 2, 0xff333333, ui::Fonts::system(15));
    m_carPriceLabel = label(QRectF(106, 42, 90, 13), m_bgView, 1, 0xffff7800, ui::Fonts::boldSystem(15));
    m_carInfoLabel = label(QRectF(106, 57, 200, 13), m_bgView, 1, 0xff999999, ui::Fonts::system(11));
    // Right-aligned so the time ends 8 points inside the 300 point card (217 + 75 = 292).
    m_timeLabel = label(QRectF(217, 57, 75, 14), m_bgView, 1, TimeColor, ui::Fonts::system(11));
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString KXTableViewCell::registrationPart(const QString &buyCarDate)
{
    // At least five characters are needed, and the first four are taken as the year: "2012-05"
    // gives " | 2012年上牌", and "2012" gives an empty string.
    if (buyCarDate.size() < 5)
        return QString();
    return QStringLiteral(" | %1年上牌").arg(buyCarDate.left(4));
}

void KXTableViewCell::setCarInfo(const CarListBeanPtr &carInfo)
{
    m_carInfo = carInfo;
    // A null record fills the row from a default-constructed bean, so a reused row's labels are
    // reset instead of keeping the previous listing.
    const CarListBean empty;
    const CarListBean &row = carInfo ? *carInfo : empty;
    m_carNameLabel->setText(row.CarTitle());
    const QString registration = registrationPart(row.BuyCarDate());
    const bool local = row.IsLocalData();
    // Outbox values are strings printed with two decimals: price "12.5" shows "12.50 万", and
    // mileage "3" with date "2015-08" shows "3.00万公里 | 2015年上牌". A string that is not a number
    // prints 0.00.
    if (local) {
        m_carPriceLabel->setText(QStringLiteral("%1 万").arg(row.DisplayPrice().toDouble(), 0, 'f', 2));
        m_carInfoLabel->setText(
            QStringLiteral("%1万公里%2").arg(row.DrivingMileage().toDouble(), 0, 'f', 2).arg(registration));
    } else {
        m_carPriceLabel->setText(row.DisplayPrice());
        m_carInfoLabel->setText(row.DrivingMileage() + registration);
    }

    const QString time = row.LastModifyTime();
    // A blank time clears the label and leaves its colour alone.
    if (time.trimmed().isEmpty()) {
        m_timeLabel->setText(QString());
    } else if (!local && time == JustRefreshed) {
        m_timeLabel->setTextColor(colorWithInt(RefreshedTimeColor));
        m_timeLabel->setText(time);
    } else {
        m_timeLabel->setTextColor(colorWithInt(TimeColor));
        m_timeLabel->setText(EntityHelper::DateStr(time));
    }
    showPhoto(row);
}

void KXTableViewCell::showPhoto(const CarListBean &row)
{
    // Bumping the serial first makes every request still running for this cell's previous record
    // fail the callbacks' comparison. shownImage and the loading flag are reset so a reused cell
    // never reports the previous listing's picture.
    const quint64 serial = ++m_photoSerial;
    m_shownImage = QImage();
    m_loadingPhoto = false;
    if (row.IsLocalData()) {
        // An outbox row's photo file, decoded off the main thread at the size the row shows it
        // (twice its points) and shown when it is ready, the placeholder meanwhile; a row without
        // a photo, or whose photo cannot be read, shows none.
        const QString path = ImageDBControl::sharedImageDBControl()->getPathByFile(row.CarPicUrl());
        if (path.isEmpty()) {
            m_carImageView->setImage(QImage());
            return;
        }
        m_carImageView->setImageNamed(QStringLiteral("image_carDefault"));
        m_loadingPhoto = true;
        // A QPointer, so a cell deleted before decoding ends is not touched.
        QPointer<KXTableViewCell> self(this);
        ImageThumbnailLoader::instance()->request(path, LocalPhotoPixels, this,
                                                  [self, serial](const QImage &image) {
                                                      // A reused row shows another listing by now: its own request fills it.
                                                      if (!self || self->m_photoSerial != serial)
                                                          return;
                                                      self->m_loadingPhoto = false;
                                                      self->m_shownImage = image;
                                                      self->m_carImageView->setImage(image);
                                                  });
        return;
    }
    m_carImageView->setImageNamed(QStringLiteral("image_carDefault"));
    const QUrl url(row.CarPicUrl());
    // An empty or malformed URL keeps the placeholder and never sets the loading flag.
    if (row.CarPicUrl().isEmpty() || !url.isValid())
        return;
    m_loadingPhoto = true;
    QPointer<KXTableViewCell> self(this);
    ImageCache::instance()->load(url, this, [self, serial](const QImage &image) {
        // A reused row shows another listing by now: its own load fills it.
        if (!self || self->m_photoSerial != serial)
            return;
        self->m_loadingPhoto = false;
        // Unlike the outbox path, a failed download keeps the placeholder and leaves shownImage
        // empty.
        if (image.isNull())
            return;
        self->m_shownImage = image;
        self->m_carImageView->setImage(image);
    });
}
