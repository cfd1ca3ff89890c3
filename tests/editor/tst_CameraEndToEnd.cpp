// The camera and the photo editor end to end: a dealer signed in against the local service
// opens the photo assistant from the home screen, takes a photo with the camera (frames from
// picture files, as on a machine without a camera), finds it in the album, edits it with the
// photo editor (a turn and a titled logo) and saves; the album then holds the photo and the
// edited copy.
#include "AlbumFixture.h"
#include "tests/support/WiredService.h"

#include "editor/EditImageToolBar.h"
#include "editor/ImageCell.h"
#include "editor/ImageHelperController.h"
#include "editor/ImageThumbView.h"
#include "editor/KXEditImageViewController.h"
#include "editor/SimpleCam.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "shell/HPNavigationController.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "tests/support/AppFixture.h"
#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/PhoneWindow.h"
#include "ui/TableView.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_CameraEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_harness.start(), qPrintable(m_harness.errorString())); // as main() does
    }
    void cleanupTestCase()
    {
        Settings::clearOverrides();
        m_harness.stop();
    }

    void aPhotoTakenWithTheCameraIsEditedInTheAlbum()
    {
        FreshHome home;
        QVERIFY(m_harness->signIn());
        // The camera's frames: a 3 : 4 picture, as a phone's back camera sends them.
        QTemporaryDir frames;
        QVERIFY(albumfixture::photo(7, 960, 1280).save(frames.filePath(QStringLiteral("frame.png"))));
        Settings::setOverride(Settings::CameraFrames, frames.path());

        ui::PhoneWindow window;
        auto *homePage = new HomePageViewController;
        auto *nav = new HPNavigationController(homePage);
        window.setRootViewController(nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, LongWaitMs));

        // Home screen → photo assistant.
        HomePageButton *entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = homePage->buttonWithTag(HomePageViewController::PhotoAssistantTag)),
                                 LongWaitMs);
        QVERIFY(tapAwayFirstVisitTip(homePage));
        QVERIFY(PhoneFixture::tap(entry));
        ImageHelperController *album = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((album = qobject_cast<ImageHelperController *>(nav->topViewController())),
                                 LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(album->ListTableView()->isVisible(), LongWaitMs);
        QCOMPARE(ImageHelperManager::photoCount(album->groups()), 0);

        // The camera: one photo, which closes it and lands in the album.
        QSignalSpy saved(album, &ImageHelperController::photosSaved);
        QVERIFY(PhoneFixture::tap(album->cameraButton()));
        SimpleCam *cam = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((cam = qobject_cast<SimpleCam *>(window.topViewController())), LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!cam->imageStreamV()->currentFrame().isNull(), LongWaitMs);
        QVERIFY(!cam->hasFailed());
        QVERIFY(PhoneFixture::tap(cam->Button_capture()));
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<SimpleCam *>(window.topViewController()), LongWaitMs);
        QCOMPARE(saved.first().at(0).toStringList().size(), 1);
        const QString taken = saved.first().at(0).toStringList().first();
        QCOMPARE(QImage(taken).size(), QSize(1136, 640));
        QTRY_COMPARE_WITH_TIMEOUT(ImageHelperManager::photoCount(album->groups()), 1, LongWaitMs);

        // The album's 编辑照片 opens the photo editor on it.
        auto *cell = qobject_cast<ImageCell *>(album->ListTableView()->cellForRow(ui::IndexPath(0, 1)));
        QVERIFY(cell);
        QCOMPARE(cell->thumbnails().size(), 1);
        QVERIFY(PhoneFixture::tap(cell->thumbnails().first()));
        QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
        QVERIFY(PhoneFixture::tap(ui::ActionSheet::visibleSheets().first()->button(2))); // 编辑照片
        KXEditImageViewController *editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (editor = qobject_cast<KXEditImageViewController *>(window.topViewController())), LongWaitMs);

        // A turn, then a logo titled with the company name.
        QSignalSpy turned(editor, &KXEditImageViewController::turned);
        QVERIFY(PhoneFixture::tap(editor->toolBarRight()->button(EditImageToolBar::RotateTag)));
        QTRY_COMPARE_WITH_TIMEOUT(turned.size(), 1, LongWaitMs);
        QVERIFY(PhoneFixture::tap(editor->toolBarRight()->button(EditImageToolBar::AddLabelTag)));
        ui::TextField *field = editor->logoTitleTextField();
        field->becomeFirstResponder();
        field->insert(QStringLiteral("诚信车行")); // as the input method commits it
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(editor->editImageview()->stamp().title, QStringLiteral("诚信车行"));
        QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::SaveTag))); // 确定
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(KXEditImageViewController::LogoTitleKey),
                 QStringLiteral("诚信车行"));
        QVERIFY(PhoneFixture::tap(editor->toolBarLeft()->button(EditImageToolBar::SaveTag))); // 保存

        // The album holds the photo as taken and the edited copy, newest first.
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 2, LongWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ImageHelperManager::photoCount(album->groups()), 2, LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(nav->topViewController() == album && window.topViewController() == nav,
                                 LongWaitMs);
        const QString edited = saved.at(1).at(0).toStringList().value(0);
        QVERIFY(QFile::exists(taken));
        QCOMPARE(QImage(taken).size(), QSize(1136, 640));
        // Turned upright and stamped at its shown size (180.3 x 320 points) at scale 2.
        QCOMPARE(QImage(edited).size(), QSize(361, 640));
        QCOMPARE(album->groups().first().paths.size(), 2);
    }

private:
    WiredService m_harness;
};

QTEST_MAIN(tst_CameraEndToEnd)
#include "tst_CameraEndToEnd.moc"
