// The artwork cache: pictures decode when first drawn, a hidden view lets its pictures go, the
// cache keeps only the most recently used pictures no view shows within its byte limit, and a
// picture let go shows again when its view comes back. A screen of one pixel a point gets the
// reduced copies, which must show what the larger pictures show there.
#include "tests/support/PhoneFixture.h"
#include "tests/support/Waits.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/NavigationController.h"

#include <QDirIterator>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {
// 320 x 307 pixels on this screen (640 x 614 drawn): 392,960 bytes decoded.
const QString Large = QStringLiteral("login_bg");
const QString Small = QStringLiteral("mfanhui");
const QString Other = QStringLiteral("Upload-success");

qint64 bytesOf(const QString &name)
{
    const QPixmap pm = ui::Images::named(name);
    return qint64(pm.width()) * pm.height() * ((pm.depth() + 7) / 8);
}

// The view's pixels, as the window shows them.
QImage shown(QWidget *view)
{
    return view->grab().toImage();
}
} // namespace

class tst_Images : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_limit = ui::Images::cacheLimit();
        ui::Images::clearCache();
        m_phone = std::make_unique<PhoneFixture>();
        QVERIFY(m_phone->exposed);
        m_root = m_phone->plainScreen();
    }
    void cleanup()
    {
        m_phone.reset();
        ui::Images::setCacheLimit(m_limit);
        ui::Images::clearCache();
    }

    // First of the cases: no earlier one may have loaded a plug-in.
    void artworkLoadsNoImageFormatPlugin()
    {
        QVERIFY(!ui::Images::named(Large).isNull());
        QCOMPARE(ui::Images::pointSize(Other), QSize(32, 32));
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image format plug-in was loaded");
    }

    void aNamedPictureDecodesAtItsFirstPaint()
    {
        auto *view = new ui::ImageView(QRectF(0, 0, 320, 307), m_root);
        view->setImageNamed(Large);
        QVERIFY(view->hasImage());
        QCOMPARE(view->imagePointSize(), QSize(320, 307));
        QVERIFY(!ui::Images::isCached(Large)); // sized from the file's header only
        view->show();
        QTRY_VERIFY_WITH_TIMEOUT(ui::Images::isCached(Large), LongWaitMs);
        QCOMPARE(view->image().size(), QSize(320, 307));

        // A hidden bar's background is never decoded; it is once the bar shows.
        auto *nav = new ui::NavigationController(new ui::ViewController);
        nav->setNavigationBarHidden(true);
        nav->navigationBar()->setBackgroundImage(Other);
        QCOMPARE(nav->navigationBar()->backgroundImageName(), Other);
        m_phone->window->setRootViewController(nav);
        QCoreApplication::processEvents();
        QVERIFY(!ui::Images::isCached(Other));
        nav->setNavigationBarHidden(false);
        QTRY_VERIFY_WITH_TIMEOUT(ui::Images::isCached(Other), LongWaitMs);
    }

    void unusedPicturesAreKeptWithinTheLimitMostRecentFirst()
    {
        ui::Images::setCacheLimit(bytesOf(Small) + bytesOf(Other));
        ui::Images::clearCache();
        // Shown pictures are never let go, whatever the limit.
        {
            const QPixmap held = ui::Images::named(Large);
            QVERIFY(ui::Images::isCached(Large));
            QCOMPARE(ui::Images::unusedBytes(), 0);
            ui::Images::trim();
            QVERIFY(ui::Images::isCached(Large));
        }
        // Once nothing shows it, it does not fit the limit: the next trim lets it go.
        QCOMPARE(ui::Images::unusedBytes(), bytesOf(Large));
        ui::Images::trim();
        QVERIFY(!ui::Images::isCached(Large));

        ui::Images::named(Small);
        ui::Images::named(Other);
        QVERIFY(ui::Images::isCached(Small) && ui::Images::isCached(Other));
        QCOMPARE(ui::Images::unusedBytes(), bytesOf(Small) + bytesOf(Other));
        // Using the small one again makes the other the least recently used.
        ui::Images::named(Small);
        ui::Images::setCacheLimit(bytesOf(Small));
        QVERIFY(ui::Images::isCached(Small));
        QVERIFY(!ui::Images::isCached(Other));
        ui::Images::setCacheLimit(0);
        QVERIFY(!ui::Images::isCached(Small));
        QCOMPARE(ui::Images::unusedBytes(), 0);
    }

    void aHiddenScreenLetsItsPicturesGoAndShowsThemAgain_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("image view") << false;
        QTest::newRow("button background") << true;
    }
    void aHiddenScreenLetsItsPicturesGoAndShowsThemAgain()
    {
        QFETCH(bool, button);
        ui::Images::setCacheLimit(0);
        auto *screen = new ui::View(QRectF(0, 0, 320, 568), m_root);
        QWidget *view = nullptr;
        if (button) {
            auto *b = new ui::Button(QRectF(0, 0, 320, 307), screen);
            b->setBackgroundImage(Large);
            view = b;
        } else {
            auto *v = new ui::ImageView(QRectF(0, 0, 320, 307), screen);
            v->setImageNamed(Large);
            view = v;
        }
        screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(ui::Images::isCached(Large), LongWaitMs);
        const QImage before = shown(view);

        // The screen leaves the window (as the sign-in screen does under the signed-in stack).
        screen->hide();
        QVERIFY(!ui::Images::isCached(Large));
        QCOMPARE(ui::Images::unusedBytes(), 0);
        if (button)
            QVERIFY(!static_cast<ui::Button *>(view)->backgroundImageName().isEmpty());
        else
            QCOMPARE(static_cast<ui::ImageView *>(view)->imageName(), Large);

        // Back on the window it decodes the picture again and shows the same pixels.
        screen->show();
        const QImage after = shown(view);
        QVERIFY(ui::Images::isCached(Large));
        QCOMPARE(after, before);
    }

    void theScreenGetsThePictureOfItsDensity()
    {
        QCOMPARE(qGuiApp->devicePixelRatio(), 1.0);
        const QPixmap shown = ui::Images::named(Large);
        QCOMPARE(shown.size(), QSize(320, 307));
        QCOMPARE(shown.devicePixelRatio(), 1.0);
        // What leaves the screen (a stamp in a photo) gets the picture as drawn.
        const QPixmap largest = ui::Images::largest(Large);
        QCOMPARE(largest.size(), QSize(640, 614));
        QCOMPARE(largest.devicePixelRatio(), 2.0);
        QCOMPARE(ui::Images::pointSize(largest), ui::Images::pointSize(shown));
        QCOMPARE(ui::Images::pointSize(Large), QSize(320, 307));
        QVERIFY(ui::Images::isCached(Large));
        QCOMPARE(ui::Images::named(Large).cacheKey(), shown.cacheKey());
    }

    // A picture redrawn without its reduced copy written again would show the old one here.
    void everyReducedCopyShowsItsPicture()
    {
        int compared = 0;
        QDirIterator it(QStringLiteral(":/images"), {QStringLiteral("*@2x.png")});
        while (it.hasNext()) {
            const QString at2x = it.next();
            const QString at1x = at2x.chopped(7) + QStringLiteral(".png");
            QVERIFY2(QFile::exists(at1x), qPrintable(at1x + QStringLiteral(" is missing")));
            const QImage large(at2x);
            const QImage reduced = QImage(at1x).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(reduced.size(), large.size() / 2);
            // The larger picture as a screen of one pixel a point draws it.
            QImage drawn(reduced.size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter p(&drawn);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(QPointF(), QSizeF(reduced.size())), large);
            p.end();
            int worst = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
                const auto *b = reinterpret_cast<const QRgb *>(reduced.constScanLine(y));
                for (int x = 0; x < drawn.width(); ++x) {
                    worst = std::max(
                        {worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                         std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
                }
            }
            QVERIFY2(worst <= MaxLevels,
                     qPrintable(QStringLiteral("%1 differs by %2 levels").arg(at1x).arg(worst)));
            ++compared;
        }
        QVERIFY(compared > 100);
    }

private:
    // Rounding of the two ways of averaging 2 x 2 pixels (8-bit here, 16-bit in the artwork script).
    static constexpr int MaxLevels = 3;
    std::unique_ptr<PhoneFixture> m_phone;
    ui::View *m_root = nullptr;
    qint64 m_limit = 0;
};

QTEST_MAIN(tst_Images)
#include "tst_Images.moc"
