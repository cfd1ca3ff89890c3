// The album screen, the album picker and the Wi-Fi share screen, driven through their real
// widgets in a shown phone window.
#include "AlbumFixture.h"

#include "editor/FTPServerController.h"
#include "editor/ImageCell.h"
#include "editor/ImageHelperController.h"
#include "editor/ImageHelperPickerController.h"
#include "editor/ImagePickerCell.h"
#include "editor/ImageThumbView.h"
#include "editor/KXEditImageViewController.h"
#include "editor/SimpleCam.h"
#include "platform/FtpServer.h"
#include "platform/PhotoLibrary.h"
#include "platform/Reachability.h"
#include "platform/SafeFile.h"
#include "platform/Settings.h"
#include "platform/ShareClient.h"
#include "screens/KXNavigationController.h"
#include "screens/MyLoadingView.h"
#include "tests/support/MainQueueTurn.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The share screen on top of the window, if it is there.
FTPServerController *shownShareScreen(ui::PhoneWindow *window)
{
    // Same lookup as the end-to-end test: it returns null until the share screen is the first
    // screen of the top navigation controller.
    auto *nav = qobject_cast<ui::NavigationController *>(window->topViewController());
    return nav ? qobject_cast<FTPServerController *>(nav->viewControllers().value(0)) : nullptr;
}

// Presses a button of the sheet or alert showing last, as a finger would.
template<typename Overlay>
bool press(int index)
{
    // The overlay list is chosen at compile time, so one helper serves both sheets and alerts. The
    // last shown overlay is the one pressed.
    QList<Overlay *> shown;
    if constexpr (std::is_same_v<Overlay, ui::ActionSheet>)
        shown = ui::ActionSheet::visibleSheets();
    else
        shown = ui::AlertView::visibleAlerts();
    // Returns false when nothing is shown or the index has no button, so callers can QVERIFY the
    // press instead of tapping a null widget.
    if (shown.isEmpty() || !shown.last()->button(index))
        return false;
    return PhoneFixture::tap(shown.last()->button(index));
}
} // namespace

class tst_AlbumScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void dayRowHeights_data();
    void dayRowHeights();
    void emptyAlbumShowsTheCameraRowOnly();
    void albumShowsDaysAndThumbnails();
    void listingPopupNeverShowsOverThePhotos();
    void deleteAsksFirst();
    void saveToPhotoLibrary();
    void shareOpensTheSheetWithThePhoto();
    void brokenFileShowsBroken();
    void pickerChoosesUpToTheFreeCount();
    void pickerHandsBackNothingOnCancel();
    void pickerBeforeTheAlbumExists();
    void editedPhotoJoinsTheAlbumAndTheOriginalStays_data();
    void editedPhotoJoinsTheAlbumAndTheOriginalStays();
    void anEditThatCannotBeSavedKeepsTheAlbum();
    void photosTheEditorCannotOpenAreRefused_data();
    void photosTheEditorCannotOpenAreRefused();
    void cameraPhotosGoIntoTheAlbum();
    void shareServesOnWifiAndAsksBeforeClosing();
    void shareWithoutWifiShowsTheFailView();
    void shareReportsABusyPort();
    void shareStopsWhenWifiGoesAway();

private:
    void showAlbum();
    ImageCell *dayCell(int day) const;
    KXEditImageViewController *openEditor(const QString &path);

    // init creates these afresh and cleanup destroys them, so each test starts with an empty album
    // and an empty photo library.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<QTemporaryDir> m_pictures;
    std::unique_ptr<PhoneFixture> m_phone;
    ImageHelperController *m_album = nullptr;
    ui::NavigationController *m_nav = nullptr;
};

void tst_AlbumScreens::init()
{
    m_home = std::make_unique<TempHome>();
    m_pictures = std::make_unique<QTemporaryDir>();
    // The photo library is redirected into the temporary folder, so saveToPhotoLibrary can list
    // exactly what was saved.
    PhotoLibrary::setFolderOverride(m_pictures->filePath(QStringLiteral("Pictures")));
    Settings::setOverride(Settings::WifiInterface, QStringLiteral("lo"));
    FTPServerController::setServerPort(0);
    m_phone = std::make_unique<PhoneFixture>();
    // Share requests and toasts recorded by an earlier test are cleared, so counts such as
    // requests.size() == 1 belong to this test alone.
    ShareClient::instance()->clearRequests();
    ToastRecord::clear();
}

void tst_AlbumScreens::cleanup()
{
    // The phone window and its screens are torn down first, while the overrides and temporary
    // folders they point at still exist. After that the port goes back to DefaultPort and the
    // folders are removed.
    m_phone.reset();
    PhotoLibrary::setFolderOverride(QString());
    FTPServerController::setServerPort(FTPServerController::DefaultPort);
    m_home.reset();
    m_pictures.reset();
}

void tst_AlbumScreens::showAlbum()
{
    // Each call makes a new album inside a KXNavigationController as the window's root.
    // ListTableView() may be null before the view loads, so both the pointer and its visibility
    // are waited for.
    m_album = new ImageHelperController;
    m_nav = new KXNavigationController(m_album);
    m_phone->window->setRootViewController(m_nav);
    QTRY_VERIFY_WITH_TIMEOUT(m_album->ListTableView() && m_album->ListTableView()->isVisible(), LongWaitMs);
}

ImageCell *tst_AlbumScreens::dayCell(int day) const
{
    // Row 0 is the camera row, so day n lives in row n + 1. The cast gives null if that row is not
    // an ImageCell.
    return qobject_cast<ImageCell *>(m_album->ListTableView()->cellForRow(ui::IndexPath(0, day + 1)));
}

void tst_AlbumScreens::dayRowHeights_data()
{
    // Heights grow by whole lines of thumbnails. One to three photos share one line (134), a
    // fourth starts a second line (134 + 104 = 238), and a seventh starts a third (238 + 104 =
    // 342).
    QTest::addColumn<int>("photos");
    QTest::addColumn<qreal>("height");
    QTest::newRow("1") << 1 << 134.0;
    QTest::newRow("3") << 3 << 134.0;
    QTest::newRow("4") << 4 << 238.0;
    QTest::newRow("7") << 7 << 342.0;
}

void tst_AlbumScreens::dayRowHeights()
{
    QFETCH(int, photos);
    QFETCH(qreal, height);
    QCOMPARE(ImageCell::heightForCount(photos), height);
}

void tst_AlbumScreens::emptyAlbumShowsTheCameraRowOnly()
{
    showAlbum();
    // Opening the album creates its folder. The picker test checks the opposite for the picker.
    QVERIFY(ImageHelperManager::sharedImageHelperManager().HasFilePath()); // made on load
    QCOMPARE(m_album->title(), QStringLiteral("拍照助手"));
    QCOMPARE(m_album->ListTableView()->numberOfRows(0), 1);
    QVERIFY(m_album->emptyHint()->isVisible());
    QCOMPARE(m_album->emptyHint()->text(), QStringLiteral("还未添加照片，快来拍一张吧"));
    QVERIFY(!m_album->shareButton()->isEnabled());
    QVERIFY(m_album->cameraButton()->isEnabled());
    // Once the listing is done, the loading view is either absent or hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!m_album->loadingView() || !m_album->loadingView()->isVisible(), LongWaitMs);
}

// The album and its picker read the folder on the turn they open: the loading popup, shown on
// load and dismissed with the listing, is gone by their first frame instead of fading for a
// third of a second over the photos (with its touch mask).
void tst_AlbumScreens::listingPopupNeverShowsOverThePhotos()
{
    albumfixture::writePhotos(4);
    // Looks both at the screen's own loading view and at any visible widget named LoadingMask
    // anywhere in the window, which is the touch mask.
    const auto popupShown = [this](UIBaseViewController *screen) {
        if (screen->loadingView() && screen->loadingView()->isVisible())
            return true;
        for (QWidget *mask : m_phone->window->findChildren<QWidget *>(QStringLiteral("LoadingMask")))
            if (mask->isVisible())
                return true;
        return false;
    };
    m_album = new ImageHelperController;
    m_phone->window->setRootViewController(new KXNavigationController(m_album));
    // There is deliberately no wait here: the checks run on the same turn the screen became root.
    // A QTRY would pass anyway once the popup had faded.
    QVERIFY(m_album->ListTableView()->isVisible());
    QVERIFY(!popupShown(m_album));

    // A picker allowing 3 photos with an empty callback, presented from a plain host screen the
    // way the editor presents it.
    auto *picker = ImageHelperPickerController::create(3, {});
    auto *host = new ui::ViewController;
    m_phone->window->setRootViewController(host);
    host->presentViewController(new KXNavigationController(picker), false);
    QVERIFY(picker->ListTableView()->isVisible());
    QVERIFY(!popupShown(picker));
}

void tst_AlbumScreens::albumShowsDaysAndThumbnails()
{
    const QStringList paths = albumfixture::writePhotos(4);
    showAlbum();
    // Four photos written together form one group, giving two rows: the camera row and one day
    // row.
    QCOMPARE(m_album->groups().size(), 1);
    QCOMPARE(m_album->ListTableView()->numberOfRows(0), 2);
    QVERIFY(!m_album->emptyHint()->isVisible());
    QVERIFY(m_album->shareButton()->isEnabled());
    ImageCell *cell = dayCell(0);
    QVERIFY(cell);
    // The row height matches heightForCount(4) in dayRowHeights.
    QCOMPARE(m_album->ListTableView()->rectForRow(ui::IndexPath(0, 1)).height(), 238.0);
    QCOMPARE(cell->thumbnails().size(), 4);
    // The fourth thumbnail wraps to the second line. It sits in the first column (x 8), 134 down,
    // which is one 96-pixel thumbnail plus gaps.
    QCOMPARE(cell->thumbnails().at(3)->geometry(), QRect(8, 134, 96, 96));
    // Thumbnails load after the cell is shown, so each is polled until its state reaches Shown.
    for (ImageThumbView *thumb : cell->thumbnails())
        QTRY_COMPARE_WITH_TIMEOUT(thumb->state(), ImageThumbView::Shown, LongWaitMs);
    QVERIFY(cell->thumbnails().first()->hasImage());
}

void tst_AlbumScreens::deleteAsksFirst()
{
    const QStringList paths = albumfixture::writePhotos(2);
    showAlbum();
    // The path is kept because the cell is rebuilt on reload. Later taps fetch dayCell(0) again
    // instead of reusing this thumb.
    ImageThumbView *thumb = dayCell(0)->thumbnails().first();
    const QString path = thumb->path();
    QVERIFY(PhoneFixture::tap(thumb));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
    // The button order checked here is what the other tests' press indexes rely on: 0 save, 1
    // share, 2 edit, 3 delete.
    QCOMPARE(sheet->buttonTitle(0), QStringLiteral("保存到相册"));
    QCOMPARE(sheet->buttonTitle(1), QStringLiteral("分享照片"));
    QCOMPARE(sheet->buttonTitle(2), QStringLiteral("编辑照片"));
    QCOMPARE(sheet->buttonTitle(3), QStringLiteral("删除照片"));
    QCOMPARE(sheet->buttonTitle(4), QStringLiteral("取消"));
    QVERIFY(sheet->button(2)->isEnabled());
    QVERIFY(press<ui::ActionSheet>(3));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QCOMPARE(ui::AlertView::visibleAlerts().first()->title(), QStringLiteral("是否确定删除照片"));
    QVERIFY(press<ui::AlertView>(0)); // 取消
    QVERIFY(QFile::exists(path));

    QVERIFY(PhoneFixture::tap(dayCell(0)->thumbnails().first()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    QVERIFY(press<ui::ActionSheet>(3));
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    // The spy is made just before confirming. The file is gone, and exactly one reload has
    // happened, by the time the tap returns.
    QSignalSpy reloaded(m_album, &ImageHelperController::reloaded);
    QVERIFY(press<ui::AlertView>(1)); // 确定
    QVERIFY(!QFile::exists(path));
    QCOMPARE(reloaded.size(), 1);
    // The table reloads after the delete, so the cell is looked up again and must show the one
    // remaining photo.
    QTRY_COMPARE_WITH_TIMEOUT(dayCell(0)->thumbnails().size(), 1, LongWaitMs);
}

void tst_AlbumScreens::saveToPhotoLibrary()
{
    const QStringList paths = albumfixture::writePhotos(1);
    // A file in the album that is not an image, next to the real photo. Its save to the library
    // must fail.
    QFile broken(ImageHelperManager::sharedImageHelperManager().helperPath() +
                 QStringLiteral("/zz-broken.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a photo");
    broken.close();
    showAlbum();
    ImageCell *cell = dayCell(0);
    QSignalSpy saved(cell, &ImageCell::savedToPhotoLibrary);
    for (ImageThumbView *thumb : cell->thumbnails()) {
        // Toasts are cleared before each photo, so the toast check sees only this save's message.
        ToastRecord::clear(); // what this photo's save says
        QVERIFY(PhoneFixture::tap(thumb));
        QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
        QVERIFY(press<ui::ActionSheet>(0));
        // savedToPhotoLibrary fires once per save, so after the thumbnail at index i it has been
        // seen i + 1 times. For example, the second thumbnail waits for 2 signals.
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), int(cell->thumbnails().indexOf(thumb)) + 1, LongWaitMs);
        const bool ok = saved.last().at(0).toBool();
        // Only the real photo saves; the broken file reports false and toasts a failure.
        QCOMPARE(ok, thumb->path() == paths.first());
        QVERIFY(ToastRecord::texts().contains(ok ? QStringLiteral("保存成功") : QStringLiteral("保存失败")));
    }
    const QDir library(PhotoLibrary::folder());
    // Only the real photo reaches the library, under its album name and with the album file's
    // exact size.
    QCOMPARE(library.entryList(QDir::Files), QStringList{QStringLiteral("photo001.jpg")});
    QCOMPARE(QFileInfo(library.filePath(QStringLiteral("photo001.jpg"))).size(),
             QFileInfo(paths.first()).size());
}

void tst_AlbumScreens::shareOpensTheSheetWithThePhoto()
{
    albumfixture::writePhotos(1);
    showAlbum();
    ImageCell *cell = dayCell(0);
    QSignalSpy opened(cell, &ImageCell::shareSheetOpened);
    QVERIFY(PhoneFixture::tap(cell->thumbnails().first()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    QVERIFY(press<ui::ActionSheet>(1));
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, LongWaitMs);
    // The share goes through ShareClient's recorded requests, which init cleared, so there is
    // exactly one. It is presented from the album, carries no text, and carries the photo at the
    // fixture's default 640x480 size.
    const QList<ShareRequest> requests = ShareClient::instance()->requests();
    QCOMPARE(requests.size(), 1);
    const ShareRequest &request = requests.first();
    QCOMPARE(request.presenter.data(), static_cast<QObject *>(m_album));
    QCOMPARE(request.shareText, QString());
    QCOMPARE(request.shareImage.size(), QSize(640, 480));
    QCOMPARE(request.targets, (QStringList{ShareClient::TargetSina, ShareClient::TargetWxSession,
                                           ShareClient::TargetWxTimeline}));
    QCOMPARE(request.weChatMessageType, int(ShareClient::WeChatImage));
    QVERIFY(!request.hasDelegate);
}

void tst_AlbumScreens::brokenFileShowsBroken()
{
    // The folder is created by hand here, since writePhotos, which would otherwise create it, is
    // not used.
    ImageHelperManager::sharedImageHelperManager().createHelperPath();
    QFile file(ImageHelperManager::sharedImageHelperManager().helperPath() + QStringLiteral("/desk.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file's content cannot be decoded, so the thumbnail ends in Broken instead of Shown.
    file.write("\x89PNG\r\n\x1a\n truncated");
    file.close();
    showAlbum();
    QTRY_COMPARE_WITH_TIMEOUT(dayCell(0)->thumbnails().first()->state(), ImageThumbView::Broken, LongWaitMs);
}

void tst_AlbumScreens::pickerChoosesUpToTheFreeCount()
{
    // Five photos with room for three, so the fourth choice must be refused.
    const QStringList paths = albumfixture::writePhotos(5);
    QStringList handedBack;
    int calls = 0;
    auto *picker = ImageHelperPickerController::create(3, [&](const QStringList &chosen) {
        handedBack = chosen;
        ++calls;
    });
    auto *host = new ui::ViewController;
    m_phone->window->setRootViewController(host);
    host->presentViewController(new KXNavigationController(picker), false);
    QTRY_VERIFY_WITH_TIMEOUT(picker->ListTableView() && picker->ListTableView()->isVisible(), LongWaitMs);
    QCOMPARE(picker->title(), QStringLiteral("拍照助手相册"));
    auto *cell = qobject_cast<ImagePickerCell *>(picker->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
    QVERIFY(cell);
    const QList<ImageThumbView *> thumbs = cell->thumbnails();
    QCOMPARE(thumbs.size(), 5);
    // Each choice is counted in the title, so three taps give 3.
    for (int i : {2, 0, 4})
        QVERIFY(PhoneFixture::tap(thumbs.at(i)));
    QCOMPARE(picker->title(), QStringLiteral("已选择3张照片"));
    QVERIFY(thumbs.at(2)->chooseImage()->isVisible());
    // A choice beyond the free count is refused with a toast and gets no check mark.
    QVERIFY(PhoneFixture::tap(thumbs.at(1))); // a fourth: the limit
    QVERIFY(ToastRecord::texts().contains(QStringLiteral("添加照片数量已达上限")));
    QVERIFY(!thumbs.at(1)->chooseImage()->isVisible());
    // Tapping a chosen photo again unchooses it and frees a place.
    QVERIFY(PhoneFixture::tap(thumbs.at(0))); // a chosen one leaves the choice
    QVERIFY(!thumbs.at(0)->chooseImage()->isVisible());
    QCOMPARE(picker->title(), QStringLiteral("已选择2张照片"));
    // finish calls back exactly once, with the paths of the two photos still chosen.
    picker->finish();
    QCOMPARE(calls, 1);
    QCOMPARE(handedBack, (QStringList{thumbs.at(2)->path(), thumbs.at(4)->path()}));
    // The picker only reads the album: all five photos are still there.
    QCOMPARE(
        ImageHelperManager::photoCount(ImageHelperManager::sharedImageHelperManager().imgHelperImageArray()),
        5);
}

void tst_AlbumScreens::pickerHandsBackNothingOnCancel()
{
    albumfixture::writePhotos(2);
    // The loop runs both ways on a fresh host each time. The sentinel shows that cancel never
    // calls back, not even with an empty list, while finish with nothing chosen calls back once
    // with an empty list. Either way the picker is dismissed.
    for (bool finish : {false, true}) {
        int calls = 0;
        QStringList handedBack{QStringLiteral("sentinel")};
        auto *picker = ImageHelperPickerController::create(2, [&](const QStringList &chosen) {
            handedBack = chosen;
            ++calls;
        });
        auto *host = new ui::ViewController;
        m_phone->window->setRootViewController(host);
        host->presentViewController(new KXNavigationController(picker), false);
        QTRY_VERIFY_WITH_TIMEOUT(picker->ListTableView() && picker->ListTableView()->isVisible(), LongWaitMs);
        if (finish)
            picker->finish();
        else
            picker->cancel();
        QCOMPARE(calls, finish ? 1 : 0);
        QCOMPARE(handedBack, finish ? QStringList() : QStringList{QStringLiteral("sentinel")});
        QTRY_VERIFY_WITH_TIMEOUT(!host->presentedViewController(), LongWaitMs);
    }
}

void tst_AlbumScreens::pickerBeforeTheAlbumExists()
{
    // Without an album folder the picker shows no rows at all, not even a camera row, and it does
    // not create the folder.
    auto *picker = ImageHelperPickerController::create(15, {});
    auto *host = new ui::ViewController;
    m_phone->window->setRootViewController(host);
    host->presentViewController(new KXNavigationController(picker), false);
    QTRY_VERIFY_WITH_TIMEOUT(picker->ListTableView() && picker->ListTableView()->isVisible(), LongWaitMs);
    QCOMPARE(picker->ListTableView()->numberOfRows(0), 0);
    QVERIFY(!ImageHelperManager::sharedImageHelperManager().HasFilePath()); // the picker makes nothing
}

KXEditImageViewController *tst_AlbumScreens::openEditor(const QString &path)
{
    // Finds the day-0 thumbnail with this path; if several match, the last one wins.
    ImageThumbView *thumb = nullptr;
    for (ImageThumbView *t : dayCell(0)->thumbnails())
        if (t->path() == path)
            thumb = t;
    if (!thumb)
        return nullptr;
    // Taps the thumbnail, waits for the sheet, presses edit, then waits for the editor to become
    // the window's top screen. Any failed step returns null, so callers can QVERIFY the result.
    if (!PhoneFixture::tap(thumb) ||
        !QTest::qWaitFor([] { return ui::ActionSheet::visibleSheets().size() == 1; }, LongWaitMs))
        return nullptr;
    // The press result is ignored here. A failed press shows up as the editor wait timing out.
    press<ui::ActionSheet>(2); // 编辑照片
    KXEditImageViewController *editor = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                return (editor =
                            qobject_cast<KXEditImageViewController *>(m_phone->window->topViewController()));
            },
            LongWaitMs))
        return nullptr;
    return editor;
}

void tst_AlbumScreens::editedPhotoJoinsTheAlbumAndTheOriginalStays_data()
{
    QTest::addColumn<int>("tag");
    // Each row names a toolbar button and which photos the album holds after it is pressed.
    QTest::addColumn<QStringList>("photos"); // what the album holds afterwards: "original", "edited"
    QTest::newRow("save adds an edited copy")
        << int(EditImageToolBar::SaveTag)
        << QStringList{QStringLiteral("original"), QStringLiteral("edited")};
    QTest::newRow("delete removes the photo") << int(EditImageToolBar::DeleteTag) << QStringList{};
    QTest::newRow("cancel leaves the album")
        << int(EditImageToolBar::CancelTag) << QStringList{QStringLiteral("original")};
}

void tst_AlbumScreens::editedPhotoJoinsTheAlbumAndTheOriginalStays()
{
    QFETCH(int, tag);
    QFETCH(QStringList, photos);
    const QString original = albumfixture::writePhotos(1).first();
    // The original bytes are read before editing so they can later be compared, proving the file
    // itself was never rewritten.
    const QByteArray originalBytes = [&] {
        QFile f(original);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    showAlbum();
    KXEditImageViewController *editor = openEditor(original);
    QVERIFY(editor);
    QSignalSpy reloaded(m_album, &ImageHelperController::reloaded);
    // The photo is rotated first so there is an edit to save. The turned spy is made after the
    // tap, so the turn must be signalled after the tap returns.
    QVERIFY(PhoneFixture::tap(editor->toolBarRight()->button(EditImageToolBar::RotateTag)));
    QSignalSpy turned(editor, &KXEditImageViewController::turned);
    QTRY_COMPARE_WITH_TIMEOUT(turned.size(), 1, LongWaitMs);
    // Delete sits on the right toolbar, Save and Cancel on the left.
    EditImageToolBar *bar =
        tag == EditImageToolBar::DeleteTag ? editor->toolBarRight() : editor->toolBarLeft();
    QVERIFY(PhoneFixture::tap(bar->button(tag)));
    QTRY_VERIFY_WITH_TIMEOUT(m_phone->window->topViewController() != editor, LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(reloaded.size() >= 1, LongWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ImageHelperManager::photoCount(m_album->groups()), int(photos.size()),
                              LongWaitMs);
    QCOMPARE(QFile::exists(original), photos.contains(QStringLiteral("original")));
    if (QFile::exists(original)) {
        QFile f(original);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), originalBytes); // the photo itself is never rewritten
    }
    if (photos.contains(QStringLiteral("edited"))) {
        // The newest photo of today: the turned copy, as PNG.
        const QString edited = m_album->groups().first().paths.first();
        QVERIFY(edited != original);
        QVERIFY(edited.endsWith(QStringLiteral(".png")));
        QCOMPARE(QImage(edited).size(), QSize(480, 640));
    }
}

void tst_AlbumScreens::anEditThatCannotBeSavedKeepsTheAlbum()
{
    const QString original = albumfixture::writePhotos(1).first();
    showAlbum();
    KXEditImageViewController *editor = openEditor(original);
    QVERIFY(editor);
    // The disk takes the bytes but the file cannot take its place (a folder stands there).
    SafeFile::setBeforeCommitHook(
        [](const QString &path) { QDir().mkpath(path + QStringLiteral("/blocked")); });
    QSignalSpy saved(m_album, &ImageHelperController::photosSaved);
    QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::SaveTag)));
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, LongWaitMs);
    SafeFile::setBeforeCommitHook({});
    // photosSaved carries the saved paths, which are none here, and an error text, which is not
    // empty.
    QVERIFY(saved.first().at(0).toStringList().isEmpty());
    QVERIFY(!saved.first().at(1).toString().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("照片保存失败，请检查存储空间")),
                             LongWaitMs);
    QVERIFY(QFile::exists(original));
    // Nothing half written is left in the album.
    const QStringList files = QDir(ImageHelperManager::sharedImageHelperManager().helperPath())
                                  .entryList(QDir::Files | QDir::NoDotAndDotDot);
    // Only the original remains in the folder; no temporary file from the failed save is left.
    QCOMPARE(files, QStringList{QFileInfo(original).fileName()});
    QCOMPARE(ImageHelperManager::photoCount(m_album->groups()), 1);
}

void tst_AlbumScreens::photosTheEditorCannotOpenAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("toastStart");
    QTest::newRow("not a picture") << QByteArray("this is no photo") << QStringLiteral("照片无法读取");
    // The length 10 is given explicitly because the literal contains a zero byte. The plain
    // char-pointer constructor would stop there.
    QTest::newRow("a cut-off JPEG") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)
                                    << QStringLiteral("照片无法读取");
}

void tst_AlbumScreens::photosTheEditorCannotOpenAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, toastStart);
    ImageHelperManager::sharedImageHelperManager().createHelperPath();
    const QString path =
        ImageHelperManager::sharedImageHelperManager().helperPath() + QStringLiteral("/broken.jpg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    showAlbum();
    // editRefused carries the toast text. The editor must not open, and the file must stay.
    QSignalSpy refused(m_album, &ImageHelperController::editRefused);
    QVERIFY(PhoneFixture::tap(dayCell(0)->thumbnails().first()));
    QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
    QVERIFY(press<ui::ActionSheet>(2));
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, LongWaitMs);
    QVERIFY2(refused.first().at(0).toString().startsWith(toastStart),
             qPrintable(refused.first().at(0).toString()));
    QVERIFY(ToastRecord::texts().contains(refused.first().at(0).toString()));
    QVERIFY(!qobject_cast<KXEditImageViewController *>(m_phone->window->topViewController()));
    QVERIFY(QFile::exists(path)); // refused, not removed
}

void tst_AlbumScreens::cameraPhotosGoIntoTheAlbum()
{
    showAlbum();
    QVERIFY(PhoneFixture::tap(m_album->cameraButton()));
    SimpleCam *cam = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cam = qobject_cast<SimpleCam *>(m_phone->window->topViewController())),
                             LongWaitMs);
    // The album opens the camera with room for 15 photos, no minimum, onlyOne set, and itself as
    // delegate.
    QCOMPARE(cam->maxPicNumber(), 15);
    QCOMPARE(cam->minPicNumber(), 0);
    QVERIFY(cam->onlyOne());
    QCOMPARE(cam->delegate(), static_cast<SimpleCamDelegate *>(m_album));
    // The camera hands back photos; each one is written into the album.
    QSignalSpy saved(m_album, &ImageHelperController::photosSaved);
    QImage photo(1136, 640, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    // The delegate is called directly with two images instead of shooting them.
    m_album->simpleCamdidFinishWithImageArray({photo, photo});
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, LongWaitMs);
    // One photosSaved signal covers both images, with two written paths.
    QCOMPARE(saved.first().at(0).toStringList().size(), 2);
    QCOMPARE(ImageHelperManager::photoCount(m_album->groups()), 2);
    // An empty list (nothing taken, or no camera) adds nothing.
    m_album->simpleCamdidFinishWithImageArray({});
    QVERIFY(poolWorkDelivered()); // a save it started would have been told by now
    QCOMPARE(saved.size(), 1);
}

void tst_AlbumScreens::shareServesOnWifiAndAsksBeforeClosing()
{
    albumfixture::writePhotos(1);
    showAlbum();
    QVERIFY(PhoneFixture::tap(m_album->shareButton()));
    FTPServerController *share = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((share = shownShareScreen(m_phone->window)), LongWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(share->isViewLoaded(), LongWaitMs);
    QVERIFY(share->isSuccess());
    QVERIFY(share->aServer() && share->aServer()->isServing());
    // The server listens on localhost because loopback stands in for Wi-Fi. The label shows two
    // leading spaces, then the URL with the port chosen at run time.
    QCOMPARE(share->aServer()->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(share->addressLabel()->text(),
             QStringLiteral("  ftp://127.0.0.1:%1").arg(share->aServer()->serverPort()));
    QCOMPARE(share->addressLabel()->geometry(), QRect(7, 40, 290, 30));

    share->closeStep();
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QCOMPARE(ui::AlertView::visibleAlerts().first()->message(),
             QStringLiteral("返回将关闭共享服务，是否退出？"));
    // Cancelling keeps the server running. Confirming with button 1 then drops aServer() before
    // the tap returns.
    QVERIFY(press<ui::AlertView>(0)); // 取消: still serving
    QVERIFY(share->aServer()->isServing());
    const quint16 port = share->aServer()->serverPort();
    share->closeStep();
    QTRY_COMPARE_WITH_TIMEOUT(ui::AlertView::visibleAlerts().size(), 1, LongWaitMs);
    QVERIFY(press<ui::AlertView>(1)); // 退出
    QVERIFY(!share->aServer());
    QTRY_VERIFY_WITH_TIMEOUT(!shownShareScreen(m_phone->window), LongWaitMs);
    // Listening again on the same port succeeds only if the share closed its socket.
    QTcpServer probe; // the port is free again: nothing serves
    QVERIFY(probe.listen(QHostAddress::LocalHost, port));
}

void tst_AlbumScreens::shareWithoutWifiShowsTheFailView()
{
    // An interface that does not exist leaves no Wi-Fi, so the fail view shows. Retrying after
    // loopback is restored starts the server before the tap returns.
    Settings::setOverride(Settings::WifiInterface, QStringLiteral("nosuch0"));
    auto *share = new FTPServerController;
    m_phone->window->setRootViewController(new KXNavigationController(share));
    QTRY_VERIFY_WITH_TIMEOUT(share->isViewLoaded(), LongWaitMs);
    QVERIFY(!share->isSuccess());
    QVERIFY(!share->aServer());
    QVERIFY(share->failView()->isVisible());
    QCOMPARE(share->failLabel()->text(), QStringLiteral("未检测到您的WIFI，请使用WIFI网络"));
    // The dealer joins the Wi-Fi and retries.
    Settings::setOverride(Settings::WifiInterface, QStringLiteral("lo"));
    // The first button in the fail view is the retry button.
    auto *retry = share->failView()->findChild<ui::Button *>();
    QCOMPARE(retry->geometry(), QRect(10, 60, 300, 44));
    QVERIFY(PhoneFixture::tap(retry));
    QVERIFY(share->isSuccess());
    QVERIFY(!share->failView()->isVisible());
    QVERIFY(share->aServer()->isServing());
}

void tst_AlbumScreens::shareReportsABusyPort()
{
    // The squatter holds a port the system chose, and the share is told to use that same port, so
    // the share fails and names the port in its label.
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::LocalHost, 0));
    FTPServerController::setServerPort(squatter.serverPort());
    auto *share = new FTPServerController;
    m_phone->window->setRootViewController(new KXNavigationController(share));
    QTRY_VERIFY_WITH_TIMEOUT(share->isViewLoaded(), LongWaitMs);
    QVERIFY(!share->isSuccess());
    QVERIFY(!share->aServer());
    QVERIFY(share->failView()->isVisible());
    QVERIFY(share->failLabel()->text().contains(QString::number(squatter.serverPort())));
    // Closing has nothing to stop: no question.
    share->closeStep();
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 0);
}

void tst_AlbumScreens::shareStopsWhenWifiGoesAway()
{
    auto *share = new FTPServerController;
    m_phone->window->setRootViewController(new KXNavigationController(share));
    QTRY_VERIFY_WITH_TIMEOUT(share->isViewLoaded(), LongWaitMs);
    QVERIFY(share->isSuccess());
    QSignalSpy lost(share, &FTPServerController::wifiLost);
    // Reachability is forced to report no Wi-Fi. wifiLost must arrive within three WifiCheckMs
    // periods, after which the server is gone and the fail view shows.
    Reachability::setOverride(false, std::nullopt);
    QVERIFY(lost.wait(FTPServerController::WifiCheckMs * 3));
    QVERIFY(!share->aServer());
    QVERIFY(!share->isSuccess());
    QVERIFY(share->failView()->isVisible());
}

QTEST_MAIN(tst_AlbumScreens)
#include "tst_AlbumScreens.moc"
