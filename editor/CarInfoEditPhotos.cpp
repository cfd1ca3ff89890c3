// The listing editor's photo row: the photos object's requests to draw the form again, the photo
// sheet and its three sources, and the menus a tap on a photo opens (the photos and their work are
// ListingPhotos).
#include "CarInfoEditCell.h"
#include "CarInfoEditViewController.h"
#include "ImageHelperPickerController.h"
#include "KXEditImageViewController.h"
#include "SimpleCam.h"
#include "platform/MainQueue.h"
#include "screens/KXNavigationController.h"
#include "ui/ActionSheet.h"
#include "ui/AfterPaint.h"

#include <QPointer>

void CarInfoEditViewController::connectPhotos()
{
    m_photos = new ListingPhotos(this);
    connect(m_photos, &ListingPhotos::changed, this, &CarInfoEditViewController::photosChanged);
    connect(m_photos, &ListingPhotos::redrawWanted, this, &CarInfoEditViewController::redrawForPhotos);
    connect(m_photos, &ListingPhotos::notice, this, [this](const QString &text) { showToast(text); });
}

void CarInfoEditViewController::redrawForPhotos(ListingPhotos::Redraw what)
{
    switch (what) {
    case ListingPhotos::Redraw::Now:
        dataTableViewReload();
        return;
    case ListingPhotos::Redraw::Soon:
        scheduleReload();
        return;
    case ListingPhotos::Redraw::Thumbnails:
        schedulePhotoRefresh();
        return;
    }
}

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

void CarInfoEditViewController::getImageArray()
{
    if (!m_carInfo)
        return;
    if (m_carInfo->PictureFilePathStr().isEmpty()) {
        m_photos->loadListingPhotos(m_carInfo->PicOBJList());
        if (m_table)
            m_table->reloadData();
        // The form with a slot for every photo goes on screen first; the downloads and decodes
        // start once it is painted.
        ui::afterNextPaint(view(), m_photos, [photos = m_photos] { photos->loadSmallCopies(); });
        Q_EMIT photosChanged();
        checkPhotosShown();
        checkLoadFinished();
        return;
    }
    // An outbox row keeps its photos as files on the phone.
    m_photos->loadPhotoFiles(CarMoreDeatilBean::photoEntries(m_carInfo->PictureEditTypeStr()),
                             CarMoreDeatilBean::photoEntries(m_carInfo->PictureFilePathStr()));
    dataTableViewReload();
}

// ---- the photo sheet and its sources --------------------------------------------------------------

void CarInfoEditViewController::showActionSheet()
{
    dealerTookTheForm();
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
        showToast(ListingPhotos::limitText());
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

// ---- taps on a photo -----------------------------------------------------------------------------

void CarInfoEditViewController::imageSelect(int index)
{
    const QList<PicEditItemPtr> &items = m_photos->items();
    if (index < 0 || index >= items.size())
        return;
    const PicEditItemPtr item = items.at(index);
    // Any tap on a photo is his work on the form, also one the photo cannot answer yet.
    dealerTookTheForm();
    if (item->loading) {
        showToast(ListingPhotos::loadingText());
        return;
    }
    if (item->canUpdate == PicEditItem::Uploading) {
        showToast(ListingPhotos::uploadingText());
        return;
    }
    QPointer<CarInfoEditViewController> self(this);
    // A photo that could not be loaded is loaded again or deleted.
    if (item->loadFailed) {
        const QStringList buttons = {QStringLiteral("重新加载"), QStringLiteral("删除")};
        auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(), buttons);
        sheet->showInView(view(), [self, item](int i) {
            if (!self)
                return;
            if (i == 0)
                self->m_photos->reload(item);
            else if (i == 1)
                self->removePhoto(item);
        });
        return;
    }
    // A failed upload, and a photo without an image, may be deleted.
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

void CarInfoEditViewController::editImage(const PicEditItemPtr &item)
{
    if (item->image.isNull())
        return;
    auto *editor = new KXEditImageViewController(item->image);
    QPointer<CarInfoEditViewController> self(this);
    editor->editFinishImage([self, item](const QImage &edited) {
        if (self)
            self->m_photos->replaceImage(item, edited);
    });
    presentViewController(editor, true);
}
