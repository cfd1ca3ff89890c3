// The photo assistant's gallery: the album with several days, the album picker with chosen
// photos, and the Wi-Fi share serving and failing, saved to build/gallery/*.png.
#include "AlbumFixture.h"

#include "editor/FTPServerController.h"
#include "editor/ImageHelperController.h"
#include "editor/ImageHelperPickerController.h"
#include "editor/ImagePickerCell.h"
#include "editor/ImageThumbView.h"
#include "platform/Settings.h"
#include "screens/KXNavigationController.h"
#include "tests/support/HitTargets.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Stillness.h"
#include "tests/support/TempHome.h"
#include "tests/support/Waits.h"
#include "ui/Snapshot.h"
#include "ui/TableView.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

class tst_gallery_Album : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // init runs before every test slot, so each shot starts from a new temporary home and phone
    // fixture, and share screens start on port 0.
    void init()
    {
        // The home is made first and released last, so the phone fixture is built and torn down
        // entirely inside the temporary home's lifetime.
        m_home = std::make_unique<TempHome>();
        m_phone = std::make_unique<PhoneFixture>();
        FTPServerController::setServerPort(0);
    }
    void cleanup()
    {
        // Teardown runs in reverse of setup: the phone and the controllers it holds go first, then
        // the global hooks are reset, then the home directory.
        m_phone.reset();
        // fillThreeDays installs a build-time function that captures that test's clock; setting an
        // empty one back keeps it from reaching the next test.
        ImageHelperManager::setBuildTimeSource({});
        // The port is a static setting, so it is put back to DefaultPort rather than left at the 0
        // that init and shareServing set.
        FTPServerController::setServerPort(FTPServerController::DefaultPort);
        m_home.reset();
    }

    void albumWithDays()
    {
        // Eight photos over three days plus one undecodable file give the album several day
        // sections and one broken thumbnail to draw.
        fillThreeDays();
        auto *album = new ImageHelperController;
        m_phone->window->setRootViewController(new KXNavigationController(album));
        // ListTableView() is checked for null before isVisible() because the wait can start before
        // the list exists; both are polled for up to LongWaitMs.
        QTRY_VERIFY_WITH_TIMEOUT(album->ListTableView() && album->ListTableView()->isVisible(), LongWaitMs);
        waitForThumbnails(album->ListTableView());
        shoot(QStringLiteral("album_days"));
    }

    void emptyAlbum()
    {
        auto *album = new ImageHelperController;
        m_phone->window->setRootViewController(new KXNavigationController(album));
        QTRY_VERIFY_WITH_TIMEOUT(album->ListTableView() && album->ListTableView()->isVisible(), LongWaitMs);
        // Nothing is written to the helper folder and there are no thumbnails to wait for, so the
        // shot is taken as soon as the list is visible.
        shoot(QStringLiteral("album_empty"));
    }

    void pickerWithChosenPhotos()
    {
        fillThreeDays();
        // The picker is presented over a bare host controller instead of being made the root, so
        // the shot shows it as a presented navigation stack.
        auto *picker = ImageHelperPickerController::create(3, {});
        auto *host = new ui::ViewController;
        m_phone->window->setRootViewController(host);
        host->presentViewController(new KXNavigationController(picker), false);
        QTRY_VERIFY_WITH_TIMEOUT(picker->ListTableView() && picker->ListTableView()->isVisible(), LongWaitMs);
        // Row 0 of section 0 is the first row of the list; the cast is checked because a null cell
        // would crash the indexing below.
        auto *cell =
            qobject_cast<ImagePickerCell *>(picker->ListTableView()->cellForRow(ui::IndexPath(0, 0)));
        QVERIFY(cell);
        // Thumbnails 0 and 2 are chosen, leaving 1 unchosen between them; at() needs the first row
        // to hold at least three thumbnails.
        picker->chooseImage(cell->thumbnails().at(0), cell->thumbnails().at(0)->path());
        picker->chooseImage(cell->thumbnails().at(2), cell->thumbnails().at(2)->path());
        // The wait runs after choosing, so the shot waits for any thumbnail the choice redraws as
        // well.
        waitForThumbnails(picker->ListTableView());
        shoot(QStringLiteral("album_picker"));
    }

    void shareServing()
    {
        // Pointing the Wi-Fi interface at the loopback interface "lo" lets the share screen start
        // without real Wi-Fi; the test waits until isSuccess() is true.
        Settings::setOverride(Settings::WifiInterface, QStringLiteral("lo"));
        FTPServerController::setServerPort(0);
        auto *share = new FTPServerController;
        m_phone->window->setRootViewController(new KXNavigationController(share));
        QTRY_VERIFY_WITH_TIMEOUT(share->isViewLoaded() && share->isSuccess(), LongWaitMs);
        shoot(QStringLiteral("album_share_serving"));
    }

    void shareFailing()
    {
        // An interface name that does not exist drives the share screen to its failure view; the
        // wait needs the view loaded and isSuccess() false.
        Settings::setOverride(Settings::WifiInterface, QStringLiteral("nosuch0"));
        auto *share = new FTPServerController;
        m_phone->window->setRootViewController(new KXNavigationController(share));
        QTRY_VERIFY_WITH_TIMEOUT(share->isViewLoaded() && !share->isSuccess(), LongWaitMs);
        shoot(QStringLiteral("album_share_no_wifi"));
    }

private:
    // Eight photos over three days, one of them a file a desktop stored that is no picture.
    void fillThreeDays()
    {
        const QStringList paths = albumfixture::writePhotos(8);
        // The fake file is written straight into the helper folder next to the generated photos,
        // and its bytes are not an image, so its thumbnail ends in the Broken state.
        QFile broken(ImageHelperManager::sharedImageHelperManager().helperPath() +
                     QStringLiteral("/desk-copy.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("half a photo");
        broken.close();
        // One instant is captured and shared by every call of the function below, so all build
        // times are spaced from the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        ImageHelperManager::setBuildTimeSource([now](const QString &path) {
            const QString name = QFileInfo(path).completeBaseName();
            // mid(5) skips the five letters of "photo"; any other name, such as desk-copy, gets n
            // = 0 and so the newest time.
            const int n = name.startsWith(QStringLiteral("photo")) ? name.mid(5).toInt() : 0;
            // Example: "photo6" gives n = 6, one day back and 360 seconds earlier; "photo8" gives
            // five days back; n from 0 to 4 stays on today.
            const int daysBack = n <= 4 ? 0 : (n <= 7 ? 1 : 5);
            return now.addDays(-daysBack).addSecs(-60 * n);
        });
    }
    // Only thumbnails in visible cells with a non-empty visible region are waited on; each must
    // reach Shown or Broken within LongWaitMs, and either state counts as done.
    void waitForThumbnails(ui::TableView *table)
    {
        for (ui::TableViewCell *cell : table->visibleCells())
            for (ImageThumbView *thumb : cell->findChildren<ImageThumbView *>())
                if (!thumb->visibleRegion().isEmpty()) // only what is in sight is decoded
                    QTRY_VERIFY_WITH_TIMEOUT(thumb->state() == ImageThumbView::Shown ||
                                                 thumb->state() == ImageThumbView::Broken,
                                             LongWaitMs);
    }
    void shoot(const QString &name)
    {
        QVERIFY(waitUntilStill(m_phone->window)); // fades have finished
        const QString path = ui::Snapshot::save(m_phone->window, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        // A saved file of 1000 bytes or less fails the test, even though save() returned a path.
        QVERIFY(QFileInfo(path).size() > 1000);
        // This check runs after the image is saved, so a failure here still leaves the snapshot on
        // disk to look at.
        QVERIFY_NOTHING_COVERED(m_phone->window);
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<PhoneFixture> m_phone;
};

QTEST_MAIN(tst_gallery_Album)
#include "tst_gallery_Album.moc"
