#pragma once

#include "core/PicListBean.h"

#include <QImage>
#include <QSharedPointer>
#include <QString>

// One photo of the listing editor's photo list: where it came from, what was done to it and
// how far its upload got.
class PicEditItem
{
public:
    // editType.
    enum EditType { Unchanged = 0, Added = 1, Deleted = 2, Edited = 3 };
    // canUpdate: the upload state.
    enum UploadState { NotUploaded = 0, Uploading = 1, Uploaded = 2, UploadFailed = 3 };

    // The service's record of a photo that came with the listing (or, for a photo read from a
    // local file, a record whose PicturePath is the file name); none for a photo added here.
    PicListBeanPtr picBean;
    qint32 editType = Unchanged;
    // The photo; null while a listing photo downloads or after its download failed.
    QImage image;
    qint32 canUpdate = NotUploaded;
    // "PictureName,PictureMd5" on the service, once known.
    QString picName;
    // The photo's image is still being downloaded or read from its file.
    bool loading = false;
    // Its download or file read gave no image: the grid shows it failed, a tap loads it again
    // (ListingPhotos::reload) or removes it, and no send goes out while it stays so.
    bool loadFailed = false;
    // The grid's copy of the image, made once (null: the grid scales the image itself).
    QImage thumbnail;

    // Sets the image and makes the grid's copy (any thread, before the item is shared).
    void setImage(const QImage &newImage);
    // The side in pixels of the grid's copy: a 52 x 52 point thumbnail at twice its size.
    static constexpr int ThumbnailSide = 104;
    // A copy that covers the grid's thumbnail.
    static QImage thumbnailOf(const QImage &image);

    // A photo of the listing: its record and, when it has both, its service name.
    static QSharedPointer<PicEditItem> fromListingPhoto(const PicListBeanPtr &photo);
    // A photo taken or picked in the editor, not yet uploaded.
    static QSharedPointer<PicEditItem> added(const QImage &image);

    bool isDeleted() const { return editType == Deleted; }
};

using PicEditItemPtr = QSharedPointer<PicEditItem>;
