/*
 * Lays out one day of the album in a table cell and runs each photo's actions. setImageDict
 * rebuilds the content through layoutDay, hooks every thumbnail's tap to ImageTouchWithFile, and
 * sizes the cell to its last thumbnail. The action sheet then saves, shares, calls the edit block
 * or asks before deleting. Editing and reloading after a delete go back to the owner through the
 * blocks set with editImage and reloadImage.
 */
#include "ImageCell.h"

#include "ImageThumbView.h"

#include "platform/ImageThumbnailLoader.h"
#include "platform/PhotoLibrary.h"
#include "platform/ShareClient.h"
#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "screens/Toast.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Fonts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace {
constexpr qreal kSide = 96;
constexpr qreal kGap = 8;
// The pitch, 104, is one thumbnail plus one gap, per step across and down.
constexpr qreal kPitch = kSide + kGap;

// Action sheet buttons, in their order.
enum SheetButton { SaveButton = 0, ShareButton = 1, EditButton = 2, DeleteButton = 3 };
} // namespace

ImageCell::ImageCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionNone);
}

qreal ImageCell::heightForCount(int count)
{
    // Rounds up to whole lines of three: 1 to 3 photos give one line, 4 give two; zero photos
    // gives no lines, so a height of 8 + 22 = 30.
    const int lines = (count + 2) / 3;
    // For 4 photos: 2 × 96 + 3 × 8 + 22 = 238.
    return lines * kSide + (lines + 1) * kGap + 22;
}

QList<ImageThumbView *> ImageCell::layoutDay(ui::View *content, const ImageDayGroup &group)
{
    // A reused cell still holds the last day's views; all are hidden now and deleted later, so the
    // old layout is gone before the new one draws.
    const auto children = content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        child->hide();
        child->deleteLater();
    }
    auto *day = new PQLabel(QRectF(8, 8, content->width() - 8, 20), content);
    day->setFont(ui::Fonts::system(13));
    day->setTextColor(colorWithInt(0xFF555555));
    day->setText(group.day);
    day->show();
    QList<ImageThumbView *> thumbnails;
    for (int i = 0; i < group.paths.size(); ++i) {
        auto *thumb =
            new ImageThumbView(QRectF(8 + kPitch * (i % 3), 30 + kPitch * (i / 3), kSide, kSide), content);
        thumb->setPath(group.paths.at(i));
        thumb->show();
        thumbnails << thumb;
    }
    return thumbnails;
}

void ImageCell::setImageDict(const ImageDayGroup &group)
{
    m_imageArray = group.paths;
    m_thumbnails = layoutDay(contentView(), group);
    for (ImageThumbView *thumb : std::as_const(m_thumbnails)) {
        const QString path = thumb->path();
        // Each tap's block keeps its own copy of the path, so it names its own photo.
        thumb->setTouchImage([this, path] { ImageTouchWithFile(path); });
    }
    if (!m_thumbnails.isEmpty())
        resize(width(), int(m_thumbnails.last()->geometry().bottom() + 1 + kGap));
}

void ImageCell::ImageTouchWithFile(const QString &path)
{
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                      {QStringLiteral("保存到相册"), QStringLiteral("分享照片"),
                                       QStringLiteral("编辑照片"), QStringLiteral("删除照片")});
    QPointer<ImageCell> self(this);
    sheet->showInView(this, [self, path](int index) {
        if (!self)
            return;
        // The indexes follow the order of the four titles; cancel or any other index does nothing.
        switch (index) {
        case SaveButton:
            self->saveToPhotoLibrary(path);
            break;
        case ShareButton:
            self->sharePhoto(path);
            break;
        case EditButton:
            if (self->m_editImageBlock)
                self->m_editImageBlock(path);
            break;
        case DeleteButton:
            self->askToDelete(path);
            break;
        default:
            break;
        }
    });
}

void ImageCell::saveToPhotoLibrary(const QString &path)
{
    // The window is guarded, so the toast falls back on the cell when the window is gone by the
    // time the save ends.
    QPointer<QWidget> window = this->window();
    PhotoLibrary::saveImageFile(path, this, [this, window](const QString &saved) {
        const bool ok = !saved.isEmpty();
        Toast::makeToast(window ? window.data() : this,
                         ok ? QStringLiteral("保存成功") : QStringLiteral("保存失败"));
        Q_EMIT savedToPhotoLibrary(ok);
    });
}

void ImageCell::sharePhoto(const QString &path)
{
    // The whole photo, read off the main thread within the decoder's memory limit.
    QPointer<ImageCell> self(this);
    QThreadPool::globalInstance()->start([self, path] {
        const QImage image = ImageThumbnailLoader::decode(path, QSize());
        // The share sheet is opened back on the application object's thread; the cell is checked
        // again there, since it may be gone after decoding.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, image] {
                if (!self)
                    return;
                ShareClient *share = ShareClient::instance();
                share->setWeChatMessageType(ShareClient::WeChatImage);
                // The sheet opens over the presenter when one is set, else over the cell.
                QObject *presenter =
                    self->m_presenter ? static_cast<QObject *>(self->m_presenter.data()) : self.data();
                share->presentSnsIconSheet(
                    presenter, QString(), QStringLiteral(""), image,
                    {ShareClient::TargetSina, ShareClient::TargetWxSession, ShareClient::TargetWxTimeline},
                    nullptr);
                Q_EMIT self->shareSheetOpened();
            },
            Qt::QueuedConnection);
    });
}

void ImageCell::askToDelete(const QString &path)
{
    auto *alert = new ui::AlertView(QStringLiteral("是否确定删除照片"), QString(), QStringLiteral("取消"),
                                    {QStringLiteral("确定")});
    QPointer<ImageCell> self(this);
    alert->show(this, [self, path](int index) {
        // Only "确定" (index 1) deletes. The file is deleted even when the cell is gone; only the
        // reload needs the cell.
        if (index != 1)
            return;
        ImageHelperManager::sharedImageHelperManager().deleteImageFromHelperPath(path);
        if (self && self->m_reloadImageBlock)
            self->m_reloadImageBlock();
    });
}
