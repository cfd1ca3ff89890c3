// The gallery of the first-launch guide: its first and last page on both screen heights.
#include "shell/QidongyeViewController.h"

#include "tests/support/HitTargets.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TempHome.h"
#include "ui/ManualScheduler.h"
#include "ui/Screen.h"
#include "ui/Snapshot.h"

#include <QtTest>

class tst_gallery_Guide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        // The manual clock moves only when shoot advances it, so animation timing is the same on
        // every run.
        m_clock = std::make_unique<ui::ManualScheduler>();
    }
    void cleanup()
    {
        m_clock.reset();
        m_home.reset();
        // Puts the screen height back to 568, so the short row's 480 does not carry over into
        // later tests.
        ui::Screen::setHeight(568);
    }

    void guidePages_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("tall") << 568 << "";
        QTest::newRow("short") << 480 << "_short";
    }
    void guidePages()
    {
        QFETCH(int, height);
        QFETCH(QString, suffix);
        ui::Screen::setHeight(height);
        PhoneFixture phone;
        auto *guide = new QidongyeViewController;
        phone.window->setRootViewController(guide);
        for (int page : {0, 3}) {
            // Pages are 320 points wide, so page 3 sits at x = 960. Pages 0 and 3 are saved as
            // page1 and page4.
            guide->scrollview()->setContentOffset(QPointF(320 * page, 0));
            shoot(phone, QStringLiteral("widgets_guide_page%1%2").arg(page + 1).arg(suffix));
        }
    }

private:
    // Advances the clock by settleMs (600 ms by default) so timed changes finish. It then checks
    // that the saved image's pixel size equals the window size and that nothing is covered.
    void shoot(PhoneFixture &phone, const QString &name, int settleMs = 600)
    {
        m_clock->advance(settleMs);
        const QString path = ui::Snapshot::save(phone.window, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QCOMPARE(QImage(path).size(), phone.window->size());
        QVERIFY_NOTHING_COVERED(phone.window);
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<ui::ManualScheduler> m_clock;
};

QTEST_MAIN(tst_gallery_Guide)
#include "tst_gallery_Guide.moc"
