/*
 * Builds PicEditItem entries for the listing editor's photo list. The list takes photos that came
 * with the listing or were added in the editor. setImage stores an image together with the grid
 * thumbnail made by thumbnailOf.
 */
#include "PicEditItem.h"

QSharedPointer<PicEditItem> PicEditItem::fromListingPhoto(const PicListBeanPtr &photo)
{
    auto item = QSharedPointer<PicEditItem>::create();
    item->picBean = photo;
    // The service name is filled in only when both the picture name and its MD5 are present;
    // otherwise picName stays empty.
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
    // A null image, or one that already fits in 104 × 104, is returned unchanged.
    if (image.isNull() || (image.width() <= ThumbnailSide && image.height() <= ThumbnailSide))
        return image;
    // Scaling by expanding makes the shorter side 104, so the copy covers the square cell. For
    // example, 400 × 300 becomes 139 × 104.
    return image.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatioByExpanding,
                        Qt::SmoothTransformation);
}
