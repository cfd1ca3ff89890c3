#include "ImageHelperController.h"

#include "FTPServerController.h"
#include "ImageCell.h"
#include "platform/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTree.h"
#include "shell/common/Color16.h"
#include "shell/common/KXNavigationController.h"
#include "shell/common/PQLabel.h"
#include "shell/common/Toast.h"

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
    showLoadingView(QStringLiteral("加载图片列表中"), true);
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
    dismissLoadingView();
    ListTableView()->show();
    ListTableView()->reloadData();
    Q_EMIT reloaded();
}

ui::TableViewCell *ImageHelperController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    if (indexPath.row == 0) {
        auto *cell = table->dequeueReusableCell(QStringLiteral("firstCell"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Default, QStringLiteral("firstCell"));
            cell->setSelectionStyle(ui::TableViewCell::SelectionNone);
            cell->resize(table->width(), 112);
            auto *camera = new ui::Button(QRectF(8, 8, 96, 96), cell->contentView());
            camera->setBackgroundImage(QStringLiteral("img_button_paizhao"));
            // The camera is not part of the application yet: the button shows, greyed.
            camera->setEnabled(false);
            ui::setAlpha(camera, 0.4);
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
        if (m_emptyHint)
            m_emptyHint->setVisible(m_groups.isEmpty());
        return cell;
    }
    auto *cell = static_cast<ImageCell *>(table->dequeueReusableCell(QStringLiteral("name")));
    if (!cell)
        cell = new ImageCell(QStringLiteral("name"));
    cell->resize(table->width(), int(heightForRow(table, indexPath)));
    cell->setPresenter(this);
    cell->setImageDict(m_groups.value(indexPath.row - 1));
    cell->reloadImage([this] { reloadImageTableView(); });
    cell->editImage([](const QString &) {});
    return cell;
}

qreal ImageHelperController::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row == 0)
        return 112;
    return ImageCell::heightForCount(int(m_groups.value(indexPath.row - 1).paths.size()));
}

void ImageHelperController::addButtonPressed()
{
    // Opens the camera once the application has one.
}

void ImageHelperController::ftpSever()
{
    AnalyticsClient::instance()->event(QStringLiteral("imageShare"));
    auto *share = new FTPServerController;
    auto *nav = new KXNavigationController(share);
    presentViewController(nav, true);
}
