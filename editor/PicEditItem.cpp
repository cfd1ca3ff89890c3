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
