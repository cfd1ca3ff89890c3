#pragma once

#include "ImageHelperManager.h"
#include "screens/MTableViewController.h"

#include <functional>

class ImageThumbView;

// The album picker: the listing editor's photo sheet lets the dealer choose up to the number
// of photos the listing still has room for. Made with the free count and a result callback:
//
//     auto *picker = ImageHelperPickerController::create(freeCount, [](const QStringList &paths) {...});
//     presenter->presentViewController(new KXNavigationController(picker), true);
//
// "完成" hands the chosen full paths, in the order chosen (an empty list when none), to the
// callback and closes the picker; "取消" closes it handing nothing back. The album is listed
// once, when the picker loads; the picker never changes the album.
class ImageHelperPickerController : public MTableViewController
{
    Q_OBJECT
public:
    using ChooseImageArrayBlock = std::function<void(const QStringList &paths)>;

    explicit ImageHelperPickerController(QObject *parent = nullptr);
    // A picker for `maxImageNumber` more photos (at least 1) that reports to `done`.
    static ImageHelperPickerController *create(int maxImageNumber, ChooseImageArrayBlock done);
    // The same picker over the phone's photo library (the pictures folder), titled "手机相册".
    static ImageHelperPickerController *createForPhotoLibrary(int maxImageNumber, ChooseImageArrayBlock done);
    QString albumTitle() const { return m_albumTitle; }

    void ChooseImageArray(ChooseImageArrayBlock done) { m_chooseImageArrayBlock = std::move(done); }
    int maxImageNumber() const { return m_maxImageNumber; }
    void setMaxImageNumber(int max) { m_maxImageNumber = std::max(1, max); }
    const QStringList &chooseImageArray() const { return m_chooseImageArray; }
    const ImageDayGroups &groups() const { return m_groups; }

    // A tap on a thumbnail.
    void chooseImage(ImageThumbView *thumbnail, const QString &path);
    // "完成" and "取消".
    void finish();
    void cancel();

    void viewWillAppear(bool animated) override;
    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRows(ui::TableView *, int) override { return int(m_groups.size()); }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void updateTitle();

    ImageDayGroups m_groups;
    QString m_albumTitle = QStringLiteral("拍照助手相册");
    // The album's listing; none: the photo-assistant album.
    std::function<ImageDayGroups()> m_album;
    ChooseImageArrayBlock m_chooseImageArrayBlock;
    QStringList m_chooseImageArray;
    int m_maxImageNumber = 1;
    LoadingWait m_listingWait; // the popup until the album is listed
};
