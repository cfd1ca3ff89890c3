// The first-launch guide, which no path of the application opens: its four pages on both
// screen heights, and the tap on the last page that ends it.
#include "shell/QidongyeViewController.h"

#include "platform/UserDefaults.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TempHome.h"
#include "ui/ImageView.h"
#include "ui/ManualScheduler.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <QSignalSpy>
#include <QtTest>

class tst_QidongyeViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Restores the 568 height after each row, so the short-screen row does not carry over.
    void cleanup() { ui::Screen::setHeight(568); }

    // The 480-high row expects the "_s" variant of the first image.
    void theGuideShowsFourPagesAndTheLastOneEndsIt_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QString>("firstImage");
        QTest::newRow("tall screen") << 568 << "qidongye1.png";
        QTest::newRow("short screen") << 480 << "qidongye1_s.png";
    }
    void theGuideShowsFourPagesAndTheLastOneEndsIt()
    {
        QFETCH(int, screenHeight);
        QFETCH(QString, firstImage);
        TempHome home;
        ui::Screen::setHeight(screenHeight);
        ui::ManualScheduler clock;
        PhoneFixture phone;
        auto *guide = new QidongyeViewController;
        QSignalSpy finished(guide, &QidongyeViewController::guideFinished);
        phone.window->setRootViewController(guide);

        ui::ScrollView *scroll = guide->scrollview();
        QCOMPARE(scroll->geometry(), QRect(0, 0, 320, screenHeight));
        // 1280 = 4 pages × 320 wide, and each page is as tall as the screen.
        QCOMPARE(scroll->contentSize(), QSizeF(1280, screenHeight));
        QVERIFY(scroll->isPagingEnabled());
        const QList<ui::ImageView *> pages = scroll->contentView()->findChildren<ui::ImageView *>();
        QCOMPARE(pages.size(), 4);
        QCOMPARE(pages.first()->imageName(), firstImage);
        for (int i = 0; i < 4; ++i) {
            // Page i starts at x = 320·i, so the fourth page starts at 960.
            QCOMPARE(pages.at(i)->geometry(), QRect(320 * i, 0, 320, screenHeight));
            QVERIFY2(pages.at(i)->hasImage(), qPrintable(pages.at(i)->imageName()));
        }
        // firstLogin is already "1" once the guide is shown, before any tap.
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("firstLogin")),
                 QStringLiteral("1"));

        // Taps on the first three pages do nothing; on the fourth the guide ends.
        for (int page = 0; page < 3; ++page) {
            // Scrolls to pages 0, 1 and 2 in turn and taps at the centre, e.g. (160, 284) on the
            // tall screen.
            scroll->setContentOffset(QPointF(320 * page, 0));
            PhoneFixture::tapAt(phone.window, QPoint(160, screenHeight / 2));
        }
        QCOMPARE(finished.size(), 0);
        scroll->setContentOffset(QPointF(960, 0));
        // At offset 960 the tap at (40, 60) must hit the enter button, and only that tap emits
        // guideFinished.
        QWidget *hit = PhoneFixture::tapAt(phone.window, QPoint(40, 60));
        QCOMPARE(hit, guide->enterButton());
        QCOMPARE(finished.size(), 1);
    }
};

QTEST_MAIN(tst_QidongyeViewController)
#include "tst_QidongyeViewController.moc"
