/*
 * Lets the user pick photos from the album, or from the phone's pictures folder, grouped one day
 * per table row. The listing is read once in viewDidLoad and shown in viewWillAppear; each
 * thumbnail tap goes through chooseImage, which keeps the chosen paths in tap order under the
 * maximum and updates the title and the check marks. "完成" passes the chosen paths to the stored
 * callback, and both buttons dismiss the picker.
 */
#include "ImageHelperPickerController.h"

#include "ImageCell.h"
#include "ImagePickerCell.h"
#include "ImageThumbView.h"
#include "platform/PhotoLibrary.h"
#include "screens/Toast.h"
#include "ui/ImageView.h"

#include <utility>

ImageHelperPickerController::ImageHelperPickerController(QObject *parent) : MTableViewController(parent) { }

ImageHelperPickerController *ImageHelperPickerController::create(int maxImageNumber,
                                                                 ChooseImageArrayBlock done)
{
    auto *picker = new ImageHelperPickerController;
    // The setter raises a count of 0 or less to 1, so the picker always allows at least one photo.
    picker->setMaxImageNumber(maxImageNumber);
    picker->ChooseImageArray(std::move(done));
    return picker;
}

ImageHelperPickerController *ImageHelperPickerController::createForPhotoLibrary(int maxImageNumber,
                                                                                ChooseImageArrayBlock done)
{
    ImageHelperPickerController *picker = create(maxImageNumber, std::move(done));
    picker->m_albumTitle = QStringLiteral("手机相册");
    // Replaces the default album listing; the lambda runs later, in viewDidLoad.
    picker->m_album = [] { return ImageHelperManager::folderImageArray(PhotoLibrary::folder()); };
    return picker;
}

void ImageHelperPickerController::viewDidLoad()
{
    MTableViewController::viewDidLoad();
    setTitle(m_albumTitle);
    leftBarButtomItemWithNormalName(QString(), QString(), QStringLiteral("取消"), [this] { cancel(); });
    rightBarButtomItemWithNormalName(QString(), QString(), QStringLiteral("完成"), [this] { finish(); });
    // The table stays hidden behind the loading popup until viewWillAppear shows it.
    m_listingWait = showLoadingView(QStringLiteral("加载图片列表中"), true);
    ListTableView()->hide();
    // Read synchronously; with no m_album set, the photo-assistant album is listed.
    m_groups = m_album ? m_album() : ImageHelperManager::sharedImageHelperManager().imgHelperImageArray();
    // Each load starts with nothing chosen.
    m_chooseImageArray.clear();
}

void ImageHelperPickerController::viewWillAppear(bool animated)
{
    MTableViewController::viewWillAppear(animated);
    // The album was read on load, on this same turn: the popup goes before any frame showed it,
    // without a fade over the photos.
    dismissLoadingView(std::exchange(m_listingWait, {}), false);
    ListTableView()->show();
    ListTableView()->reloadData();
}

ui::TableViewCell *ImageHelperPickerController::cellForRow(ui::TableView *table,
                                                           const ui::IndexPath &indexPath)
{
    // Cells are reused under the identifier "name" and made only when none is free.
    auto *cell = static_cast<ImagePickerCell *>(table->dequeueReusableCell(QStringLiteral("name")));
    if (!cell)
        cell = new ImagePickerCell(QStringLiteral("name"));
    cell->resize(table->width(), int(heightForRow(table, indexPath)));
    // value() returns an empty group for a row out of range, instead of failing.
    cell->setImageDict(m_groups.value(indexPath.row), m_chooseImageArray);
    cell->ChooseImage(
        [this](ImageThumbView *thumbnail, const QString &path) { chooseImage(thumbnail, path); });
    return cell;
}

qreal ImageHelperPickerController::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    return ImageCell::heightForCount(int(m_groups.value(indexPath.row).paths.size()));
}

void ImageHelperPickerController::chooseImage(ImageThumbView *thumbnail, const QString &path)
{
    if (m_chooseImageArray.contains(path)) {
        // Tapping a chosen photo always unchooses it, even at the limit; removeAll drops every
        // copy of the path.
        m_chooseImageArray.removeAll(path);
        if (thumbnail)
            thumbnail->chooseImage()->hide();
    } else if (m_chooseImageArray.size() >= m_maxImageNumber) {
        Toast::makeToast(view(), QStringLiteral("添加照片数量已达上限"));
        return;
    } else {
        // Appending keeps tap order, which is the order later handed to the callback.
        m_chooseImageArray.append(path);
        if (thumbnail) {
            thumbnail->chooseImage()->show();
            thumbnail->chooseImage()->raise();
        }
    }
    updateTitle();
}

void ImageHelperPickerController::updateTitle()
{
    if (m_chooseImageArray.isEmpty())
        setTitle(m_albumTitle);
    else
        setTitle(QStringLiteral("已选择%1张照片").arg(m_chooseImageArray.size()));
}

void ImageHelperPickerController::finish()
{
    // Local copies, so the callback receives the list as it was when "完成" was tapped, whatever it
    // changes on the picker.
    const ChooseImageArrayBlock done = m_chooseImageArrayBlock;
    const QStringList chosen = m_chooseImageArray;
    if (done)
        done(chosen);
    dismissViewController(true);
}

void ImageHelperPickerController::cancel()
{
    dismissViewController(true);
}
