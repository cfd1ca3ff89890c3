#include "PicEditItem.h"

QSharedPointer<PicEditItem> PicEditItem::fromListingPhoto(const PicListBeanPtr &photo)
{
    auto item = QSharedPointer<PicEditItem>::create();
    item->picBean = photo;
    if (photo && !photo->PictureName().isEmpty() && !photo->PictureMd5().isEmpty())
        item->picName = photo->serverName();
    return item;
}

QSharedPointer<PicEditItem> PicEditItem::added(const QImage &image)
{
    auto item = QSharedPointer<PicEditItem>::create();
    item->editType = Added;
    item->image = image;
    return item;
}

void PicEditItem::setImage(const QImage &newImage)
{
    image = newImage;
    thumbnail = thumbnailOf(newImage);
}

QImage PicEditItem::thumbnailOf(const QImage &image)
{
    constexpr int Side = 104;
    if (image.isNull() || (image.width() <= Side && image.height() <= Side))
        return image;
    return image.scaled(Side, Side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}
