// The photo view: filling its frame and cropping the centre, ignoring a missing image, loading
// by address from the local service (spinner while loading; on failure the spinner stops, the
// placeholder stays and the failure shows; a newer load wins; decoded at the size shown when
// given), taps and the upload overlays.
// Also the photo item made from a listing photo.
#include "EditorFixture.h"

#include "editor/PicEditItem.h"
#include "platform/ImageCache.h"
#include "screens/DLImageView.h"
#include "sim/SimStore.h"
#include "tests/support/Waits.h"
#include "ui/TapRecognizer.h"
#include "ui/ViewTree.h"

#include <QBuffer>

namespace {

QImage filled(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

} // namespace

// Runs against the local service started once for the whole class, and each test builds its own
// EditorFixture whose opener view parents the photo view under test.
class tst_DLImageView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(EditorFixture::startService()); }
    void cleanupTestCase() { EditorFixture::stopService(); }
    // The image cache is emptied before every test so that a load by address in one test cannot be
    // answered from an image an earlier test fetched, which would skip the loading state checked
    // right after the call.
    void init() { ImageCache::instance()->clear(); }
    void fillsAndCrops_data();
    void fillsAndCrops();
    void missingImageKeepsTheShownOne();
    void loadByAddress_data();
    void loadByAddress();
    void decodedAtTheSizeShown_data();
    void decodedAtTheSizeShown();
    void newerLoadWins();
    void taps();
    void uploadOverlays_data();
    void uploadOverlays();
    void itemFromListingPhoto();
};

// Each row gives the view size, the image size and where the inner image view must sit so that the
// image fills the view and its overflow is cut evenly on both sides.
void tst_DLImageView::fillsAndCrops_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRectF>("frame"); // the inner view's frame before rounding

    // Worked example: a 640x480 image in 52x52 scales by max(52/640, 52/480) = 0.1083, giving
    // 69.333x52, and centring puts x at (52 - 69.333) / 2 = -8.667.
    QTest::newRow("landscape in a square")
        << QSize(52, 52) << QSize(640, 480) << QRectF(-8.667, 0, 69.333, 52);
    QTest::newRow("portrait in a square")
        << QSize(52, 52) << QSize(480, 640) << QRectF(0, -8.667, 52, 69.333);
    QTest::newRow("same proportions") << QSize(80, 60) << QSize(640, 480) << QRectF(0, 0, 80, 60);
    // The 400x400 image in 300x50 scales by max(0.75, 0.125) = 0.75 to 300x300, so y is (50 - 300)
    // / 2 = -125 and only the middle band shows.
    QTest::newRow("wide strip") << QSize(300, 50) << QSize(400, 400) << QRectF(0, -125, 300, 300);
}

void tst_DLImageView::fillsAndCrops()
{
    QFETCH(QSize, view);
    QFETCH(QSize, image);
    QFETCH(QRectF, frame);
    EditorFixture f;
    DLImageView photo(QRectF(QPointF(10, 10), QSizeF(view)), f.opener->view());
    photo.setImage(filled(image.width(), image.height(), Qt::red));
    // The fractional expected frame goes through ui::frameRect before the comparison because
    // widget geometry is in whole pixels.
    QCOMPARE(photo.imageView()->geometry(), ui::frameRect(frame));
    // image() keeps the size it was given, not the scaled size that is shown.
    QCOMPARE(photo.image().size(), image);
    // The corners are photo, nothing of the ground shows.
    const QImage shot = photo.grab().toImage();
    // Red at two opposite corners shows that the image covers the whole view. A letterboxed fit of
    // any row whose proportions differ from the view would leave the background visible there.
    QCOMPARE(QColor(shot.pixel(0, 0)), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), QColor(Qt::red));
    QVERIFY(photo.chooseImage()->isHidden());
    QVERIFY(photo.HeadImage()->isHidden());
    // Both badges are anchored to the right edge, and HeadImage also to the bottom edge. For
    // 52x52, chooseImage is at (21, 4) and HeadImage at (24, 30), and both stay hidden until
    // something shows them.
    QCOMPARE(photo.chooseImage()->geometry(), QRect(view.width() - 31, 4, 31, 31));
    QCOMPARE(photo.HeadImage()->geometry(), QRect(view.width() - 28, view.height() - 22, 28, 22));
}

void tst_DLImageView::missingImageKeepsTheShownOne()
{
    EditorFixture f;
    DLImageView photo(QRectF(0, 0, 52, 52), f.opener->view());
    photo.setImage(filled(10, 10, Qt::blue));
    // A null QImage and then a null QPixmap are each ignored, so the blue 10x10 image set first is
    // still the one held.
    photo.setImage(QImage());
    photo.setImage(QPixmap());
    QCOMPARE(photo.image().size(), QSize(10, 10));
}

void tst_DLImageView::loadByAddress_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("arrives");
    QTest::newRow("photo arrives") << "/images/ad_640x480.bmp" << true;
    QTest::newRow("no such photo") << "/images/none.jpg" << false;
    // An address that answers with something that is not an image has to end the same way as a
    // missing file: as a failure.
    QTest::newRow("not an image") << "/pages/ad" << false;
}

void tst_DLImageView::loadByAddress()
{
    QFETCH(QString, path);
    QFETCH(bool, arrives);
    EditorFixture f;
    DLImageView photo(QRectF(0, 0, 52, 52), f.opener->view());
    photo.show();
    const QImage placeholder = filled(8, 8, Qt::gray);
    // The address is built from the harness's host, and the 8x8 placeholder is shown until an
    // answer arrives.
    photo.setImageWithURL(QUrl(QStringLiteral("http://") + f.harness->hostText() + path), placeholder);
    QVERIFY(photo.isLoading());
    QVERIFY(photo.activity());
    // The spinner is 20x20 and centred in the 52x52 view: (52 - 20) / 2 = 16 on each axis.
    QCOMPARE(photo.activity()->geometry(), QRect(16, 16, 20, 20));
    QCOMPARE(photo.image().size(), QSize(8, 8));

    // Waits while the event loop runs, for up to LongWaitMs, since the answer comes from the
    // service asynchronously.
    QTRY_VERIFY_WITH_TIMEOUT(!photo.isLoading(), LongWaitMs);
    // The spinner is gone as an object, not just hidden, whichever way the load ended.
    QVERIFY(!photo.activity());
    QCOMPARE(photo.loadFailed(), !arrives);
    QCOMPARE(photo.image().size(), arrives ? QSize(640, 480) : QSize(8, 8));
    // The failure mark exists only after a failure, and when it exists it is visible.
    QCOMPARE(bool(photo.failureMark()), !arrives);
    if (!arrives)
        QVERIFY(photo.failureMark()->isVisible());
}

void tst_DLImageView::decodedAtTheSizeShown_data()
{
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("decoded");
    // Worked sizes for the 640x480 JPEG: a quarter (160x120) does not cover 290x194 but a half
    // (320x240) does. An eighth (80x60) does not cover 150x100 but a quarter does. For 400x300
    // even a half is too small, so the whole image is decoded.
    QTest::newRow("whole without a size") << QSize() << QSize(640, 480);
    QTest::newRow("half covers the carousel") << QSize(290, 194) << QSize(320, 240);
    QTest::newRow("quarter covers a small view") << QSize(150, 100) << QSize(160, 120);
    QTest::newRow("larger than half: whole") << QSize(400, 300) << QSize(640, 480);
}

// Given the pixels it shows, the view decodes a JPEG at the smallest of its 1/8, 1/4 and 1/2
// sizes that covers them; without, whole.
void tst_DLImageView::decodedAtTheSizeShown()
{
    QFETCH(QSize, shown);
    QFETCH(QSize, decoded);
    EditorFixture f;
    // The photo is encoded as a JPEG in memory because the reduced decode sizes apply to JPEGs. It
    // is stored in the simulated store and fetched by the store's own address.
    QImage jpeg(640, 480, QImage::Format_RGB32);
    jpeg.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(jpeg.save(&buffer, "JPG", 85));
    sim::SimStore &store = f.harness->sim().store();
    const QUrl url(store.photoUrl(store.addPhoto(bytes).name));
    // The view's frame is the same in every row. The first row passes no size and gets the whole
    // image, so the decoded size follows the shown argument and not the frame.
    DLImageView photo(QRectF(0, 0, 290, 193.5), f.opener->view());
    photo.setImageWithURL(url, QImage(), shown);
    QTRY_VERIFY_WITH_TIMEOUT(!photo.isLoading(), LongWaitMs);
    QVERIFY(!photo.loadFailed());
    QCOMPARE(photo.image().size(), decoded);
}

void tst_DLImageView::newerLoadWins()
{
    EditorFixture f;
    DLImageView photo(QRectF(0, 0, 52, 52), f.opener->view());
    const QString base = QStringLiteral("http://") + f.harness->hostText();
    // The first load asks for a missing file and is replaced at once by a load that succeeds. Had
    // the first answer won, the view would show a failure with no image.
    photo.setImageWithURL(QUrl(base + QStringLiteral("/images/none.jpg")));
    photo.setImageWithURL(QUrl(base + QStringLiteral("/images/ad_320x480.bmp")));
    QTRY_VERIFY_WITH_TIMEOUT(!photo.isLoading(), LongWaitMs);
    QVERIFY(SimHarness::waitUntilAnswered()); // the older answer, if late, has come: it changes nothing
    QCOMPARE(photo.image().size(), QSize(320, 480));
    QVERIFY(!photo.loadFailed());
    QVERIFY(!photo.failureMark());
    // No ActivityIndicator may be left as a child, so neither load leaves a spinner behind.
    QCOMPARE(photo.findChildren<ui::ActivityIndicator *>().size(), 0);
}

void tst_DLImageView::taps()
{
    EditorFixture f;
    // The owner has its own tap recognizer that counts taps, so the test can see whether a tap on
    // the photo reaches the owner.
    auto *owner = new ui::View(QRectF(0, 0, 200, 200), f.opener->view());
    owner->show();
    int ownerTaps = 0;
    auto *recognizer = new ui::TapRecognizer(owner);
    recognizer->attach(owner);
    QObject::connect(recognizer, &ui::TapRecognizer::tapped, owner, [&ownerTaps] { ++ownerTaps; });
    auto *photo = new DLImageView(QRectF(10, 10, 52, 52), owner);
    photo->show();
    photo->setImage(filled(10, 10, Qt::red));

    // Without a callback the owner hears the tap.
    QVERIFY(PhoneFixture::tap(photo, QPoint(20, 20)));
    QCOMPARE(ownerTaps, 1);
    int own = 0;
    // Once a callback is installed through TouchImage, the same tap at (20, 20) in photo
    // coordinates goes to the callback.
    photo->TouchImage([&own] { ++own; });
    QVERIFY(PhoneFixture::tap(photo, QPoint(20, 20)));
    QCOMPARE(own, 1);
}

void tst_DLImageView::uploadOverlays_data()
{
    // The states are applied in order, and the overlay left after the last one is what each row
    // checks.
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QString>("overlay"); // none, cover or mark
    QTest::newRow("uploading") << QList<int>{1} << "cover";
    QTest::newRow("failed") << QList<int>{3} << "mark";
    QTest::newRow("uploaded") << QList<int>{2} << "none";
    QTest::newRow("uploading, then uploaded") << QList<int>{1, 2} << "none";
    // Setting 1 twice still yields exactly one overlay. The count found by the object name
    // progressOverlay would reveal a second one.
    QTest::newRow("uploading twice") << QList<int>{1, 1} << "cover";
    QTest::newRow("uploading, then failed") << QList<int>{1, 3} << "mark";
}

// In the rows, state 1 leaves the cover, 3 leaves the mark and 2 removes any overlay.
void tst_DLImageView::uploadOverlays()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, overlay);
    EditorFixture f;
    DLImageView photo(QRectF(0, 0, 52, 52), f.opener->view());
    for (int s : states)
        photo.setProgressState(s);
    QCOMPARE(photo.findChildren<QWidget *>(QStringLiteral("progressOverlay")).size(),
             overlay == QLatin1String("none") ? 0 : 1);
    if (overlay == QLatin1String("none"))
        return;
    QWidget *o = photo.progressOverlay();
    // Either overlay covers the whole 52x52 view.
    QCOMPARE(o->geometry(), QRect(0, 0, 52, 52));
    if (overlay == QLatin1String("cover")) {
        // The cover is black at alpha 0.5, while the mark is an image view named shangchuanshibai
        // at alpha 0.8.
        QCOMPARE(qobject_cast<ui::View *>(o)->backgroundColor(), QColor(Qt::black));
        QCOMPARE(ui::alpha(o), 0.5);
    } else {
        QCOMPARE(qobject_cast<ui::ImageView *>(o)->imageName(), QStringLiteral("shangchuanshibai"));
        QCOMPARE(ui::alpha(o), 0.8);
    }
}

void tst_DLImageView::itemFromListingPhoto()
{
    auto photo = PicListBean::create();
    photo->setPictureName(QStringLiteral("a1b2.jpg"));
    photo->setPictureMd5(QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
    // An item made from a listing photo is Unchanged and NotUploaded and carries no pixels. Its
    // picName is the picture name and the MD5 field joined with a comma.
    const PicEditItemPtr item = PicEditItem::fromListingPhoto(photo);
    QCOMPARE(item->editType, qint32(PicEditItem::Unchanged));
    QCOMPARE(item->canUpdate, qint32(PicEditItem::NotUploaded));
    QCOMPARE(item->picName, QStringLiteral("a1b2.jpg,0cc175b9c0f1b6a831c399e269772661"));
    QVERIFY(item->image.isNull());
    // A bean with neither field set gives an empty picName, not a lone comma.
    const PicEditItemPtr bare = PicEditItem::fromListingPhoto(PicListBean::create());
    QVERIFY(bare->picName.isEmpty());
    // An item added from an image is marked Added and has no listing bean behind it.
    const PicEditItemPtr added = PicEditItem::added(filled(4, 4, Qt::red));
    QCOMPARE(added->editType, qint32(PicEditItem::Added));
    QVERIFY(!added->picBean);
}

// A full application object is needed because the views are real widgets that are shown and
// grabbed.
QTEST_MAIN(tst_DLImageView)
#include "tst_DLImageView.moc"
