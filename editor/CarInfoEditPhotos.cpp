// The listing editor's photos: the list built from the listing, the photo sheet and its three
// sources, preparing and uploading each new photo, and the tap actions on a photo.
#include "CarInfoEditCell.h"
#include "CarInfoEditViewController.h"
#include "ImageHelperPickerController.h"
#include "KXEditImageViewController.h"
#include "SimpleCam.h"
#include "core/ImageDBControl.h"
#include "core/ImageHttpRequest.h"
#include "platform/AnalyticsClient.h"
#include "platform/ImageCache.h"
#include "platform/Jpeg.h"
#include "platform/MainQueue.h"
#include "screens/KXNavigationController.h"
#include "ui/ActionSheet.h"

#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

const QString LimitText = QStringLiteral("照片已达15张上限，不可再添加");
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

QByteArray CarInfoEditViewController::getPicData(const QImage &image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    const double quality = std::clamp(ImageDBControl::jpegQualityFor(image), 0.01, 1.0);
    return Jpeg::encode(image, quality);
}

int CarInfoEditViewController::countedPhotos() const
{
    const auto counted = std::count_if(m_imageEditArray.cbegin(), m_imageEditArray.cend(),
                                       [](const PicEditItemPtr &item) { return !item->isDeleted(); });
    return int(counted) + m_pendingPhotos;
}

bool CarInfoEditViewController::anyUploading() const
{
    return std::any_of(
               m_imageEditArray.cbegin(), m_imageEditArray.cend(),
               [](const PicEditItemPtr &item) { return item->canUpdate == PicEditItem::Uploading; }) ||
           m_pendingPhotos > 0;
}

bool CarInfoEditViewController::anyUploadFailed() const
{
    return std::any_of(m_imageEditArray.cbegin(), m_imageEditArray.cend(), [](const PicEditItemPtr &item) {
        return item->canUpdate == PicEditItem::UploadFailed;
    });
}

// ---- the listing's own photos -------------------------------------------------------------------

void CarInfoEditViewController::scheduleReload()
{
    // Photos arrive in bursts (downloads, uploads): one refresh per turn of the event loop.
    if (m_reloadScheduled)
        return;
    m_reloadScheduled = true;
    MainQueue::post(this, [this] {
        m_reloadScheduled = false;
        dataTableViewReload();
        checkPhotosShown();
        checkLoadFinished();
    });
}

void CarInfoEditViewController::schedulePhotoRefresh()
{
    // A listing photo arriving changes its thumbnail only: the photo row is drawn again, not the
    // whole form (an automatic publish still goes through the whole refresh).
    if (m_upDataWhenLoadFinish || m_reloadScheduled) {
        scheduleReload();
        return;
    }
    if (m_photoRefreshScheduled)
        return;
    m_photoRefreshScheduled = true;
    MainQueue::post(this, [this] {
        m_photoRefreshScheduled = false;
        const ui::IndexPath photoRow(PhotoSection, 0);
        if (m_table && m_loaded) {
            if (auto *cell = qobject_cast<CarInfoEditCell *>(m_table->cellForRow(photoRow)))
                setCellDataWithCell(cell, photoRow);
        }
        checkPhotosShown();
        checkLoadFinished();
    });
}

void CarInfoEditViewController::listingPhotoLoaded(const PicEditItemPtr &item, const QImage &image)
{
    item->editType = PicEditItem::Unchanged;
    // A photo that could not be loaded shows as such, its small copy gone.
    if (item->thumbnail.isNull() || image.isNull())
        item->setImage(image);
    else
        item->image = image;
    item->loading = false;
    --m_pendingLoads;
    schedulePhotoRefresh();
}

void CarInfoEditViewController::loadWholePhotos()
{
    const QList<PicEditItemPtr> items = std::exchange(m_awaitingWhole, {});
    for (const PicEditItemPtr &item : items) {
        ImageCache::instance()->load(QUrl(item->picBean->PicturePathBig()), this,
                                     [this, item](const QImage &image) { listingPhotoLoaded(item, image); });
    }
}

void CarInfoEditViewController::getImageArray()
{
    if (!m_carInfo)
        return;
    if (m_carInfo->PictureFilePathStr().isEmpty()) {
        m_imageEditArray.clear();
        for (const PicListBeanPtr &photo : m_carInfo->PicOBJList()) {
            auto item = PicEditItem::fromListingPhoto(photo);
            item->picName = QStringLiteral("%1,%2").arg(photo->PictureName(), photo->PictureMd5());
            item->loading = true;
            m_imageEditArray.append(item);
        }
        // The downloads start first: the form is laid out while they are on their way.
        const QList<PicEditItemPtr> items = m_imageEditArray;
        const QSize thumbnailSide(PicEditItem::ThumbnailSide, PicEditItem::ThumbnailSide);
        for (const PicEditItemPtr &item : items) {
            ++m_pendingLoads;
            // First a small copy for the grid, decoded at a fraction of the photo's size; the
            // whole photos (kept for the photo editor and the outbox) once the grid is full.
            ImageCache::instance()->loadPreview(
                QUrl(item->picBean->PicturePathBig()), thumbnailSide, this,
                [this, item](const QImage &thumbnail) {
                    if (thumbnail.isNull()) {
                        listingPhotoLoaded(item, QImage());
                        return;
                    }
                    item->thumbnail = thumbnail;
                    m_awaitingWhole.append(item);
                    schedulePhotoRefresh();
                },
                &PicEditItem::thumbnailOf);
        }
        if (m_table)
            m_table->reloadData();
        Q_EMIT photosChanged();
        checkPhotosShown();
        checkLoadFinished();
        return;
    }

    // An outbox row keeps its photos as files on the phone.
    const QStringList types = CarMoreDeatilBean::photoEntries(m_carInfo->PictureEditTypeStr());
    const QStringList files = CarMoreDeatilBean::photoEntries(m_carInfo->PictureFilePathStr());
    QList<PicEditItemPtr> items;
    for (qsizetype i = 0; i < types.size() && i < files.size(); ++i) {
        auto item = PicEditItemPtr::create();
        item->editType = types.at(i).toInt();
        auto record = PicListBeanPtr::create();
        record->setPicturePath(files.at(i));
        item->picBean = record;
        item->loading = true;
        items.append(item);
    }
    m_imageEditArray = items;
    ++m_pendingLoads;
    QPointer<CarInfoEditViewController> self(this);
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
                // The service knows these photos only once they are uploaded from here.
                if (!jpegs.at(i).isEmpty() && self->m_imageEditArray.contains(items.at(i)))
                    self->startUpload(items.at(i), jpegs.at(i));
            }
            --self->m_pendingLoads;
            self->scheduleReload();
            Q_EMIT self->photosChanged();
        });
    });
    dataTableViewReload();
}

// ---- the photo sheet and its sources --------------------------------------------------------------

void CarInfoEditViewController::showActionSheet()
{
    hideKeyBoard();
    hidePicker();
    auto *sheet = new ui::ActionSheet(
        QString(), QStringLiteral("取消"), QString(),
        {QStringLiteral("拍照"), QStringLiteral("从手机相册选择"), QStringLiteral("从拍照助手相册选择")});
    sheet->setTag(PhotoSheetTag);
    QPointer<CarInfoEditViewController> self(this);
    sheet->showInView(view(), [self](int index) {
        if (self)
            self->photoSheetChosen(index);
    });
}

void CarInfoEditViewController::photoSheetChosen(int index)
{
    if (index < 0 || index > 2)
        return;
    const int counted = countedPhotos();
    if (counted >= MaxPhotos) {
        showToast(LimitText);
        return;
    }
    const int free = MaxPhotos - counted;
    QPointer<CarInfoEditViewController> self(this);
    switch (index) {
    case 0: {
        // A camera that cannot be opened hands back nothing, which adds nothing.
        auto *cam = SimpleCam::create(free, counted, [self](const QList<QImage> &photos) {
            if (self)
                self->addImages(photos);
        });
        presentViewController(cam, true);
        return;
    }
    case 1: {
        auto *album =
            ImageHelperPickerController::createForPhotoLibrary(free, [self](const QStringList &paths) {
                if (self)
                    self->addImageFiles(paths);
            });
        presentViewController(new KXNavigationController(album), true);
        return;
    }
    case 2: {
        auto *picker = ImageHelperPickerController::create(free, [self](const QStringList &paths) {
            if (self)
                self->addImageFiles(paths);
        });
        presentViewController(new KXNavigationController(picker), true);
        return;
    }
    default:
        return;
    }
}

void CarInfoEditViewController::addImages(const QList<QImage> &images)
{
    const int take = std::min<int>(int(images.size()), freePhotoCount());
    if (take < images.size())
        showToast(LimitText);
    prepareInOrder(take, [images](int i) { return images.at(i); });
}

void CarInfoEditViewController::addImageFiles(const QStringList &paths)
{
    const int take = std::min<int>(int(paths.size()), freePhotoCount());
    if (take < paths.size())
        showToast(LimitText);
    prepareInOrder(take, [paths](int i) { return Jpeg::readFile(paths.at(i)); });
}

void CarInfoEditViewController::prepareInOrder(int count, std::function<QImage(int)> read)
{
    if (count <= 0)
        return;
    // The photos are prepared side by side but join the list in the order the dealer took or
    // chose them: one that is ready waits for those before it.
    struct Prepared
    {
        bool ready = false;
        QImage image;
        QImage thumbnail;
        QByteArray jpeg;
    };
    struct Batch
    {
        QList<Prepared> photos;
        int next = 0;
    };
    auto batch = std::make_shared<Batch>();
    batch->photos.resize(count);
    m_pendingPhotos += count;
    QPointer<CarInfoEditViewController> self(this);
    for (int i = 0; i < count; ++i) {
        photoPool()->start(
            [self, read, batch, i] {
                const QImage image = read(i);
                const QByteArray jpeg = getPicData(image);
                const QImage thumbnail = PicEditItem::thumbnailOf(image);
                MainQueue::post(self.data(), [self, batch, image, thumbnail, jpeg, i] {
                    if (!self)
                        return;
                    batch->photos[i] = Prepared{true, image, thumbnail, jpeg};
                    while (batch->next < batch->photos.size() && batch->photos.at(batch->next).ready) {
                        const Prepared ready = std::move(batch->photos[batch->next]);
                        self->appendPrepared(ready.image, ready.thumbnail, ready.jpeg, batch->next);
                        ++batch->next;
                    }
                });
            },
            QThread::HighPriority);
    }
}

void CarInfoEditViewController::appendPrepared(const QImage &image, const QImage &thumbnail,
                                               const QByteArray &jpeg, int position)
{
    --m_pendingPhotos;
    if (jpeg.isEmpty()) {
        // An unreadable or empty picture is left out, never uploaded as nothing.
        showToast(UnreadableText);
    } else {
        auto item = PicEditItem::added(image);
        item->thumbnail = thumbnail;
        m_imageEditArray.append(item);
        startUpload(item, jpeg);
    }
    qInfo("FINISH to write image %d", position);
    scheduleReload();
    Q_EMIT photosChanged();
}

void CarInfoEditViewController::startUpload(const PicEditItemPtr &item, const QByteArray &jpeg)
{
    item->canUpdate = PicEditItem::Uploading;
    item->picName.clear();
    QPointer<CarInfoEditViewController> self(this);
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
                self->scheduleReload();
                Q_EMIT self->photosChanged();
            }
        },
        this);
}

// ---- taps on a photo -----------------------------------------------------------------------------

void CarInfoEditViewController::imageSelect(int index)
{
    if (index < 0 || index >= m_imageEditArray.size())
        return;
    const PicEditItemPtr item = m_imageEditArray.at(index);
    if (item->loading || item->canUpdate == PicEditItem::Uploading)
        return;
    QPointer<CarInfoEditViewController> self(this);
    // A failed upload, and a photo whose image could not be loaded, may be deleted.
    if (item->canUpdate == PicEditItem::UploadFailed || item->image.isNull()) {
        QStringList buttons;
        if (item->canUpdate == PicEditItem::UploadFailed && !item->image.isNull())
            buttons << QStringLiteral("重新上传");
        buttons << QStringLiteral("删除");
        auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(), buttons);
        sheet->showInView(view(), [self, item, buttons](int i) {
            if (!self || i < 0 || i >= buttons.size())
                return;
            if (buttons.at(i) == QStringLiteral("重新上传"))
                self->reupload(item);
            else
                self->removePhoto(item);
        });
        return;
    }
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                      {QStringLiteral("设为首图"), QStringLiteral("编辑图片")});
    sheet->showInView(view(), [self, item](int i) {
        if (!self)
            return;
        if (i == 0)
            self->moveToFront(item);
        else if (i == 1)
            self->editImage(item);
    });
}

void CarInfoEditViewController::reupload(const PicEditItemPtr &item)
{
    if (item->canUpdate == PicEditItem::UploadFailed)
        AnalyticsClient::instance()->event(QStringLiteral("imageReupdate"));
    item->canUpdate = PicEditItem::Uploading;
    item->picName.clear();
    dataTableViewReload();
    QPointer<CarInfoEditViewController> self(this);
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
                    self->dataTableViewReload();
                    return;
                }
                self->startUpload(item, jpeg);
            });
        },
        QThread::HighPriority);
}

void CarInfoEditViewController::removePhoto(const PicEditItemPtr &item)
{
    m_imageEditArray.removeAll(item);
    dataTableViewReload();
    Q_EMIT photosChanged();
}

void CarInfoEditViewController::moveToFront(const PicEditItemPtr &item)
{
    if (m_imageEditArray.removeAll(item) > 0)
        m_imageEditArray.prepend(item);
    dataTableViewReload();
    Q_EMIT photosChanged();
}

void CarInfoEditViewController::editImage(const PicEditItemPtr &item)
{
    if (item->image.isNull())
        return;
    auto *editor = new KXEditImageViewController(item->image);
    QPointer<CarInfoEditViewController> self(this);
    editor->editFinishImage([self, item](const QImage &edited) {
        if (!self)
            return;
        if (edited.isNull()) {
            self->removePhoto(item);
            return;
        }
        // A new photo stays new; a photo of the listing becomes a replaced one.
        if (item->editType != PicEditItem::Added)
            item->editType = PicEditItem::Edited;
        item->image = edited;
        item->thumbnail = QImage();
        self->reupload(item);
    });
    presentViewController(editor, true);
}
