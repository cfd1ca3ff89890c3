/*
 * Runs the album screen: a table whose first row holds the camera button and the empty hint, and
 * whose later rows are days drawn by ImageCell. reloadImageTableView rereads the day groups on
 * each appearance and after every save or delete. It enables sharing only when photos exist and
 * dismisses the loading popup shown at load. Camera photos and edited photos both go through
 * saveImages. editImage decodes off the main thread and opens the editor; the editor's result is
 * saved, or, when it is empty, the photo is deleted.
 */
#include "ImageHelperController.h"

#include "FTPServerController.h"
#include "ImageCell.h"
#include "KXEditImageViewController.h"
#include "PhotoOperations.h"
#include "platform/AnalyticsClient.h"
#include "platform/MainQueue.h"
#include "screens/Color16.h"
#include "screens/KXNavigationController.h"
#include "screens/PQLabel.h"
#include "screens/Toast.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/TableView.h"
#include "ui/ViewTree.h"

#include <QThreadPool>

#include <utility>

ImageHelperController::ImageHelperController(QObject *parent) : MTableViewController(parent) { }

void ImageHelperController::viewDidLoad()
{
    MTableViewController::viewDidLoad();
    setTitle(QStringLiteral("拍照助手"));
    view()->setBackgroundColor(Qt::white);
    m_shareButton = rightBarButtomItemWithTitle(QStringLiteral("共享"), [this] { ftpSever(); });
    ImageHelperManager &album = ImageHelperManager::sharedImageHelperManager();
    if (!album.HasFilePath() && !album.createHelperPath())
        after(0, [this] { Toast::makeToast(view(), QStringLiteral("相册文件夹无法创建")); });
    m_listingWait = showLoadingView(QStringLiteral("加载图片列表中"), true);
    // The table stays hidden behind the loading popup until the first reload shows it.
    ListTableView()->hide();
}

void ImageHelperController::viewWillAppear(bool animated)
{
    MTableViewController::viewWillAppear(animated);
    reloadImageTableView();
}

void ImageHelperController::reloadImageTableView()
{
    m_groups = ImageHelperManager::sharedImageHelperManager().imgHelperImageArray();
    if (m_shareButton)
        m_shareButton->setEnabled(!m_groups.isEmpty());
    // The folder is read on the turn the screen opens, so the popup shown on load goes before
    // any frame showed it: without a fade over the photos.
    dismissLoadingView(std::exchange(m_listingWait, {}), false);
    ListTableView()->show();
    ListTableView()->reloadData();
    Q_EMIT reloaded();
}

ui::TableViewCell *ImageHelperController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // Row 0 is the camera row, so day rows are shifted by one: row n shows group n − 1.
    if (indexPath.row == 0) {
        auto *cell = table->dequeueReusableCell(QStringLiteral("firstCell"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Default, QStringLiteral("firstCell"));
            cell->setSelectionStyle(ui::TableViewCell::SelectionNone);
            cell->resize(table->width(), 112);
            auto *camera = new ui::Button(QRectF(8, 8, 96, 96), cell->contentView());
            camera->setBackgroundImage(QStringLiteral("img_button_paizhao"));
            connect(camera, &ui::Button::clicked, this, [this] { addButtonPressed(); });
            m_cameraButton = camera;
            auto *hint = new PQLabel(QRectF(112, 0, 400, 96), cell->contentView());
            hint->setNumberOfLines(0);
            hint->setFont(ui::Fonts::system(13));
            hint->setTextColor(colorWithInt(0xFF555555));
            hint->setText(QStringLiteral("还未添加照片，快来拍一张吧"));
            ui::setTag(hint, 1000);
            m_emptyHint = hint;
        }
        // Recomputed on every call because the cell is reused: the hint shows only while there are
        // no days.
        if (m_emptyHint)
            m_emptyHint->setVisible(m_groups.isEmpty());
        return cell;
    }
    auto *cell = static_cast<ImageCell *>(table->dequeueReusableCell(QStringLiteral("name")));
    if (!cell)
        cell = new ImageCell(QStringLiteral("name"));
    cell->resize(table->width(), int(heightForRow(table, indexPath)));
    cell->setPresenter(this);
    // value() yields an empty group for a row past the end instead of failing.
    cell->setImageDict(m_groups.value(indexPath.row - 1));
    // Blocks are set again on every dequeue, so a reused cell calls back into this controller.
    cell->reloadImage([this] { reloadImageTableView(); });
    cell->editImage([this](const QString &path) { editImage(path); });
    return cell;
}

qreal ImageHelperController::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row == 0)
        return 112;
    // A day of 5 photos gives heightForCount(5): two lines, 238 points.
    return ImageCell::heightForCount(int(m_groups.value(indexPath.row - 1).paths.size()));
}

void ImageHelperController::addButtonPressed()
{
    auto *cam = new SimpleCam;
    cam->setDelegate(this);
    cam->setMaxPicNumber(15);
    cam->setMinPicNumber(0);
    cam->setOnlyOne(true);
    presentViewController(cam, true);
}

void ImageHelperController::simpleCamdidFinishWithImageArray(const QList<QImage> &images)
{
    // An empty result neither saves nor reloads.
    if (images.isEmpty())
        return;
    saveImages(images);
}

void ImageHelperController::saveImages(const QList<QImage> &images)
{
    // Each photo is written to a temporary file that replaces nothing until it is complete; a
    // photo that cannot be written is reported and the album keeps what it had.
    ImageHelperManager::sharedImageHelperManager().saveImagesToHelperPath(
        images, this, [this](const QStringList &paths, const QString &error) {
            // A failure still reloads, so the list shows what the folder holds; paths and error
            // also go out with photosSaved.
            if (!error.isEmpty())
                Toast::makeToast(view(), QStringLiteral("照片保存失败，请检查存储空间"));
            reloadImageTableView();
            Q_EMIT photosSaved(paths, error);
        });
}

void ImageHelperController::editImage(const QString &path)
{
    // The photo is read off the main thread, within the size the editor can hold.
    MainQueue::Guard guard(this);
    QThreadPool::globalInstance()->start([path, guard] {
        QString error;
        QImage image = PhotoOperations::readImage(path, &error);
        // The result comes back through the guard, whose object is read back as this controller.
        MainQueue::post(guard, [guard, path, image = std::move(image), error] {
            auto *self = static_cast<ImageHelperController *>(guard.object());
            // A null image means the read failed: its error is shown and emitted, and no editor
            // opens.
            if (image.isNull()) {
                Toast::makeToast(self->view(), error);
                Q_EMIT self->editRefused(error);
                return;
            }
            auto *editor = new KXEditImageViewController(image);
            QPointer<ImageHelperController> album(self);
            editor->editFinishImage([album, path](const QImage &edited) {
                // The album screen may have closed while the editor was open.
                if (!album)
                    return;
                // An empty result deletes the photo from the album; any other result is saved
                // through saveImages, like a camera photo.
                if (edited.isNull()) {
                    ImageHelperManager::sharedImageHelperManager().deleteImageFromHelperPath(path);
                    album->reloadImageTableView();
                    return;
                }
                album->saveImages({edited});
            });
            self->presentViewController(editor, true);
        });
    });
}

void ImageHelperController::ftpSever()
{
    AnalyticsClient::instance()->event(QStringLiteral("imageShare"));
    auto *share = new FTPServerController;
    // The share screen gets its own navigation controller, which carries its "关闭" bar button.
    auto *nav = new KXNavigationController(share);
    presentViewController(nav, true);
}
