// The listing editor's photos: the list built from the listing, preparing and uploading each new
// photo, and the changes a tap on a photo makes.
#include "ListingPhotos.h"
#include "core/ImageDBControl.h"
#include "core/ImageHttpRequest.h"
#include "platform/AnalyticsClient.h"
#include "platform/ImageCache.h"
#include "platform/Jpeg.h"
#include "platform/MainQueue.h"

#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const QString UnreadableText = QStringLiteral("有照片无法读取，已跳过");

// Images from the camera and the albums are prepared by tasks of their own, side by side.
QThreadPool *photoPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return pool;
}

} // namespace

ListingPhotos::ListingPhotos(QObject *parent) : QObject(parent) { }

QByteArray ListingPhotos::getPicData(const QImage &image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    const double quality = std::clamp(ImageDBControl::jpegQualityFor(image), 0.01, 1.0);
    return Jpeg::encode(image, quality);
}

QString ListingPhotos::limitText()
{
    return QStringLiteral("照片已达15张上限，不可再添加");
}

QString ListingPhotos::loadingText()
{
    return QStringLiteral("照片正在加载，请稍候");
}

QString ListingPhotos::notLoadedText(bool draft)
{
    return draft ? QStringLiteral("有照片未加载成功，请重新加载或删除后再保存")
                 : QStringLiteral("有照片未加载成功，请重新加载或删除后再发布");
}

QString ListingPhotos::uploadingText()
{
    return QStringLiteral("照片正在上传，请稍候再试");
}

QString ListingPhotos::uploadFailedText()
{
    return QStringLiteral("请确认图片均已上传成功");
}

int ListingPhotos::countedPhotos() const
{
    const auto counted = std::count_if(m_items.cbegin(), m_items.cend(),
                                       [](const PicEditItemPtr &item) { return !item->isDeleted(); });
    return int(counted) + m_pendingPhotos;
}

bool ListingPhotos::anyLoading() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [](const PicEditItemPtr &item) { return item->loading; });
}

bool ListingPhotos::allShown() const
{
    return std::all_of(m_items.cbegin(), m_items.cend(), [](const PicEditItemPtr &item) {
        return !item->loading || !item->thumbnail.isNull();
    });
}

bool ListingPhotos::anyUploading() const
{
    return std::any_of(
               m_items.cbegin(), m_items.cend(),
               [](const PicEditItemPtr &item) { return item->canUpdate == PicEditItem::Uploading; }) ||
           m_pendingPhotos > 0;
}

bool ListingPhotos::anyUploadFailed() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const PicEditItemPtr &item) {
        return item->canUpdate == PicEditItem::UploadFailed;
    });
}

bool ListingPhotos::photosMissingNames() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const PicEditItemPtr &item) {
        return !item->isDeleted() && item->canUpdate != PicEditItem::Uploading && item->picName.isEmpty();
    });
}

bool ListingPhotos::anyNotLoaded() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const PicEditItemPtr &item) {
        return !item->isDeleted() && !item->loading && (item->loadFailed || item->image.isNull());
    });
}

QString ListingPhotos::unsendableText(bool draft) const
{
    // A send writes every photo's image as its file and names it on the service: a photo without
    // either would go out as an empty name, or not at all. What holds the send is said in the order
    // the dealer deals with it. First what is on its way, which he can only wait for: it ends by
    // itself, ready or failed, and the grid then marks every photo that failed. Told of a failure
    // first, he would deal with it and still be held for the rest, and sent back to the grid for
    // each of those that failed later; told to wait, he deals with every failure in one go. A
    // photo loading comes before an upload, the earlier step first (an outbox row's photo is
    // uploaded once it is read). Then what only his tap on the photo mends, the earlier step first
    // again: a photo not loaded (loaded again or removed; without its image it cannot be
    // uploaded), then a photo without its name on the service (uploaded again or removed).
    if (anyLoading())
        return loadingText();
    if (anyUploading())
        return uploadingText();
    if (anyNotLoaded())
        return notLoadedText(draft);
    if (anyUploadFailed() || photosMissingNames())
        return uploadFailedText();
    return QString();
}

// ---- the listing's own photos -------------------------------------------------------------------

void ListingPhotos::listingPhotoLoaded(const PicEditItemPtr &item, const QImage &image)
{
    item->editType = PicEditItem::Unchanged;
    // A photo that could not be loaded shows as such, its small copy gone.
    if (item->thumbnail.isNull() || image.isNull())
        item->setImage(image);
    else
        item->image = image;
    item->loading = false;
    item->loadFailed = image.isNull();
    --m_pendingLoads;
    Q_EMIT redrawWanted(Redraw::Thumbnails);
}

void ListingPhotos::loadWholePhotos()
{
    const QList<PicEditItemPtr> items = std::exchange(m_awaitingWhole, {});
    for (const PicEditItemPtr &item : items) {
        ImageCache::instance()->load(QUrl(item->picBean->PicturePathBig()), this,
                                     [this, item](const QImage &image) { listingPhotoLoaded(item, image); });
    }
}

void ListingPhotos::loadListingPhotos(const QList<PicListBeanPtr> &photos)
{
    m_items.clear();
    m_awaitingSmall.clear();
    for (const PicListBeanPtr &photo : photos) {
        auto item = PicEditItem::fromListingPhoto(photo);
        item->picName = QStringLiteral("%1,%2").arg(photo->PictureName(), photo->PictureMd5());
        item->loading = true;
        m_items.append(item);
        m_awaitingSmall.append(item);
        ++m_pendingLoads;
    }
}

void ListingPhotos::loadSmallCopies()
{
    const QList<PicEditItemPtr> items = std::exchange(m_awaitingSmall, {});
    const QSize thumbnailSide(PicEditItem::ThumbnailSide, PicEditItem::ThumbnailSide);
    for (const PicEditItemPtr &item : items) {
        // A small copy for the grid, decoded at a fraction of the photo's size; the whole photos
        // (kept for the photo editor and the outbox) once the grid is full.
        ImageCache::instance()->loadPreview(
            QUrl(item->picBean->PicturePathBig()), thumbnailSide, this,
            [this, item](const QImage &thumbnail) {
                if (thumbnail.isNull()) {
                    listingPhotoLoaded(item, QImage());
                    return;
                }
                item->thumbnail = thumbnail;
                m_awaitingWhole.append(item);
                Q_EMIT redrawWanted(Redraw::Thumbnails);
            },
            &PicEditItem::thumbnailOf);
    }
}

void ListingPhotos::loadPhotoFiles(const QStringList &editTypes, const QStringList &files)
{
    QList<PicEditItemPtr> items;
    for (qsizetype i = 0; i < editTypes.size() && i < files.size(); ++i) {
        auto item = PicEditItemPtr::create();
        item->editType = editTypes.at(i).toInt();
        auto record = PicListBeanPtr::create();
        record->setPicturePath(files.at(i));
        item->picBean = record;
        item->loading = true;
        items.append(item);
    }
    m_items = items;
    ++m_pendingLoads;
    QPointer<ListingPhotos> self(this);
    QThreadPool::globalInstance()->start([self, items, files] {
        QList<QImage> images;
        QList<QImage> thumbnails;
        for (qsizetype i = 0; i < items.size(); ++i) {
            images.append(ImageDBControl::sharedImageDBControl()->getPicByFileName(files.at(i)));
            thumbnails.append(PicEditItem::thumbnailOf(images.last()));
        }
        QList<QByteArray> jpegs;
        for (qsizetype i = 0; i < items.size(); ++i)
            jpegs.append(items.at(i)->isDeleted() ? QByteArray() : getPicData(images.at(i)));
        MainQueue::post(self.data(), [self, items, images, thumbnails, jpegs] {
            if (!self)
                return;
            for (qsizetype i = 0; i < items.size(); ++i) {
                items.at(i)->image = images.at(i);
                items.at(i)->thumbnail = thumbnails.at(i);
                items.at(i)->loading = false;
                items.at(i)->loadFailed = images.at(i).isNull() && !items.at(i)->isDeleted();
                // The service knows these photos only once they are uploaded from here.
                if (!jpegs.at(i).isEmpty() && self->m_items.contains(items.at(i)))
                    self->startUpload(items.at(i), jpegs.at(i));
            }
            --self->m_pendingLoads;
            Q_EMIT self->redrawWanted(Redraw::Soon);
            Q_EMIT self->changed();
        });
    });
}

// ---- added photos -------------------------------------------------------------------------------

void ListingPhotos::addImages(const QList<QImage> &images)
{
    const int take = std::min<int>(int(images.size()), freePhotoCount());
    if (take < images.size())
        Q_EMIT notice(limitText());
    prepareInOrder(take, [images](int i) { return images.at(i); });
}

void ListingPhotos::addImageFiles(const QStringList &paths)
{
    const int take = std::min<int>(int(paths.size()), freePhotoCount());
    if (take < paths.size())
        Q_EMIT notice(limitText());
    prepareInOrder(take, [paths](int i) { return Jpeg::readFile(paths.at(i)); });
}

void ListingPhotos::prepareInOrder(int count, std::function<QImage(int)> read)
{
    if (count <= 0)
        return;
    // The photos are prepared side by side, this add's beside an earlier one's still running, but
    // join the list in the order the dealer added them: each takes its place in the queue now,
    // and one that is ready waits for those before it, of its own add or an earlier one. Its
    // upload starts as soon as it is ready.
    QList<std::shared_ptr<AddedPhoto>> places;
    for (int i = 0; i < count; ++i) {
        auto place = std::make_shared<AddedPhoto>();
        place->position = i;
        places.append(place);
        m_adding.append(place);
    }
    m_pendingPhotos += count;
    QPointer<ListingPhotos> self(this);
    for (int i = 0; i < count; ++i) {
        photoPool()->start(
            [self, read, place = places.at(i), i] {
                const QImage image = read(i);
                const QByteArray jpeg = getPicData(image);
                const QImage thumbnail = PicEditItem::thumbnailOf(image);
                MainQueue::post(self.data(), [self, place, image, thumbnail, jpeg] {
                    if (!self)
                        return;
                    place->ready = true;
                    // An unreadable or empty picture is left out, never uploaded as nothing.
                    if (!jpeg.isEmpty()) {
                        place->item = PicEditItem::added(image);
                        place->item->thumbnail = thumbnail;
                        self->startUpload(place->item, jpeg);
                    }
                    self->joinReady();
                });
            },
            QThread::HighPriority);
    }
}

void ListingPhotos::joinReady()
{
    bool joined = false;
    while (!m_adding.isEmpty() && m_adding.constFirst()->ready) {
        const std::shared_ptr<AddedPhoto> place = m_adding.takeFirst();
        --m_pendingPhotos;
        if (place->item)
            m_items.append(place->item);
        else
            Q_EMIT notice(UnreadableText);
        qInfo("FINISH to write image %d", place->position);
        joined = true;
    }
    if (!joined)
        return;
    Q_EMIT redrawWanted(Redraw::Soon);
    Q_EMIT changed();
}

void ListingPhotos::startUpload(const PicEditItemPtr &item, const QByteArray &jpeg)
{
    item->canUpdate = PicEditItem::Uploading;
    item->picName.clear();
    QPointer<ListingPhotos> self(this);
    ImageHttpRequest::uploadpic(
        jpeg,
        [self, item](const Result<UploadedPhoto> &result) {
            // A reply without both names is no upload.
            if (result && !result->name.isEmpty() && !result->md5.isEmpty()) {
                item->canUpdate = PicEditItem::Uploaded;
                item->picName = QStringLiteral("%1,%2").arg(result->name, result->md5);
            } else {
                item->canUpdate = PicEditItem::UploadFailed;
            }
            if (self) {
                Q_EMIT self->redrawWanted(Redraw::Soon);
                Q_EMIT self->changed();
            }
        },
        this);
}

// ---- changes a tap on a photo makes -------------------------------------------------------------

void ListingPhotos::reupload(const PicEditItemPtr &item)
{
    if (item->canUpdate == PicEditItem::UploadFailed)
        AnalyticsClient::instance()->event(QStringLiteral("imageReupdate"));
    item->canUpdate = PicEditItem::Uploading;
    item->picName.clear();
    Q_EMIT redrawWanted(Redraw::Now);
    QPointer<ListingPhotos> self(this);
    const QImage image = item->image;
    photoPool()->start(
        [self, item, image] {
            const QByteArray jpeg = getPicData(image);
            const QImage thumbnail = PicEditItem::thumbnailOf(image);
            MainQueue::post(self.data(), [self, item, jpeg, thumbnail] {
                if (!self)
                    return;
                if (item->thumbnail.isNull())
                    item->thumbnail = thumbnail;
                if (jpeg.isEmpty()) {
                    item->canUpdate = PicEditItem::UploadFailed;
                    Q_EMIT self->redrawWanted(Redraw::Now);
                    return;
                }
                self->startUpload(item, jpeg);
            });
        },
        QThread::HighPriority);
}

void ListingPhotos::reload(const PicEditItemPtr &item)
{
    if (!item->loadFailed || !item->picBean || !m_items.contains(item))
        return;
    item->loadFailed = false;
    item->loading = true;
    ++m_pendingLoads;
    Q_EMIT redrawWanted(Redraw::Now);
    Q_EMIT changed();
    const QString address = item->picBean->PicturePathBig();
    if (!address.isEmpty()) {
        ImageCache::instance()->load(QUrl(address), this,
                                     [this, item](const QImage &image) { listingPhotoLoaded(item, image); });
        return;
    }
    // A photo file of an outbox row: read again, and uploaded once it is read.
    QPointer<ListingPhotos> self(this);
    const QString file = item->picBean->PicturePath();
    photoPool()->start(
        [self, item, file] {
            const QImage image = ImageDBControl::sharedImageDBControl()->getPicByFileName(file);
            const QImage thumbnail = PicEditItem::thumbnailOf(image);
            const QByteArray jpeg = getPicData(image);
            MainQueue::post(self.data(), [self, item, image, thumbnail, jpeg] {
                if (!self)
                    return;
                item->image = image;
                item->thumbnail = thumbnail;
                item->loading = false;
                item->loadFailed = jpeg.isEmpty();
                --self->m_pendingLoads;
                if (!jpeg.isEmpty() && self->m_items.contains(item))
                    self->startUpload(item, jpeg);
                Q_EMIT self->redrawWanted(Redraw::Soon);
                Q_EMIT self->changed();
            });
        },
        QThread::HighPriority);
}

void ListingPhotos::removePhoto(const PicEditItemPtr &item)
{
    m_items.removeAll(item);
    Q_EMIT redrawWanted(Redraw::Now);
    Q_EMIT changed();
}

void ListingPhotos::moveToFront(const PicEditItemPtr &item)
{
    if (m_items.removeAll(item) > 0)
        m_items.prepend(item);
    Q_EMIT redrawWanted(Redraw::Now);
    Q_EMIT changed();
}

void ListingPhotos::replaceImage(const PicEditItemPtr &item, const QImage &edited)
{
    if (edited.isNull()) {
        removePhoto(item);
        return;
    }
    // A new photo stays new; a photo of the listing becomes a replaced one.
    if (item->editType != PicEditItem::Added)
        item->editType = PicEditItem::Edited;
    item->image = edited;
    item->thumbnail = QImage();
    reupload(item);
}
