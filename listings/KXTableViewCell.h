#pragma once

#include "core/CarListBean.h"
#include "ui/TableViewCell.h"

#include <QImage>
#include <QSize>

class PQLabel;
namespace ui {
class ImageView;
class View;
} // namespace ui

// A listing row: a white card with the listing's photo, title, price, registration year and
// mileage, and the time of its last change. The sold list shows its rows this way; the other
// lists add a strip of buttons (CarListTypeCell).
class KXTableViewCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static constexpr int PlainRowHeight = 87;
    static constexpr quint32 RefreshedTimeColor = 0xff396896;
    static constexpr quint32 TimeColor = 0xff999999;
    // What the on-sale list writes into a row's time after a refresh.
    static inline const QString JustRefreshed = QStringLiteral("刚刚刷新");

    explicit KXTableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    virtual void setCarInfo(const CarListBeanPtr &carInfo);
    CarListBeanPtr carInfo() const { return m_carInfo; }

    ui::View *bgView() const { return m_bgView; }
    ui::ImageView *carImageView() const { return m_carImageView; }
    PQLabel *carNameLabel() const { return m_carNameLabel; }
    PQLabel *carPriceLabel() const { return m_carPriceLabel; }
    PQLabel *carInfoLabel() const { return m_carInfoLabel; }
    PQLabel *timeLabel() const { return m_timeLabel; }
    // The picture the photo view shows (none while it shows the placeholder, or while an outbox
    // row's photo is being decoded).
    QImage shownImage() const { return m_shownImage; }
    // Whether the row's photo is on its way (downloaded, or an outbox row's file decoded).
    bool isLoadingPhoto() const { return m_loadingPhoto; }

    // " | 2012年上牌" for a registration date of five characters or more, else empty.
    static QString registrationPart(const QString &buyCarDate);
    // The pixels an outbox row's photo is decoded at: twice the photo's points.
    static constexpr QSize LocalPhotoPixels{180, 120};

private:
    void showPhoto(const CarListBean &row);

    CarListBeanPtr m_carInfo;
    ui::View *m_bgView = nullptr;
    ui::ImageView *m_carImageView = nullptr;
    PQLabel *m_carNameLabel = nullptr;
    PQLabel *m_carPriceLabel = nullptr;
    PQLabel *m_carInfoLabel = nullptr;
    PQLabel *m_timeLabel = nullptr;
    QImage m_shownImage;
    quint64 m_photoSerial = 0;
    bool m_loadingPhoto = false;
};
