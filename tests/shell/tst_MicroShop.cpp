// The micro-shop page over the light web view: the shop address it loads, the first-visit
// guide (once, whatever the number of loads, gone for good after a tap), a failed load, leaving
// while it loads, the more menu's sharing and browser entries, and the keyboard tap.
#include "AccountFixture.h"

#include "shell/account/WeidianViewController.h"

#include "platform/AnalyticsClient.h"
#include "platform/ShareClient.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "screens/MyLoadingView.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/FakeWebView.h"
#include "ui/ImageView.h"
#include "ui/TapRecognizer.h"
#include "ui/TextField.h"
#include "ui/ViewTree.h"

#include <QSignalSpy>

namespace {
// Default address for every test here; the loaded URL, the share texts, the WeChat link and the
// browser entry are all compared against this exact string.
const QString Shop = QStringLiteral("http://127.0.0.1:1/shop/20481");
// Company name handed to each page; the expected share, Sina and SMS texts are built from it with
// arg().
const QString Company = QStringLiteral("北京恒信达二手车经纪有限公司");

// Sets the address and company before pushing, so both are already on the page when the stack
// shows it. The address may be any string, including the empty or non-web ones from
// onlyAWebAddressLoads.
WeidianViewController *openShop(AccountStack &stack, const QString &url = Shop)
{
    auto *page = new WeidianViewController;
    page->setWebUrl(url);
    page->setCompanyName(Company);
    return stack.push(page);
}

// Gives null when the page's web view is not a FakeWebView; the first test checks for that before
// using it.
FakeWebView *web(WeidianViewController *page)
{
    return qobject_cast<FakeWebView *>(page->webView());
}

// A page with no loading view counts as not loading, so this also holds after the popup has been
// deleted.
bool loadingShown(WeidianViewController *page)
{
    return page->loadingView() && ui::isShownOnScreen(page->loadingView());
}
} // namespace

class tst_MicroShop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // One simulated harness serves every test function and is deleted in cleanupTestCase.
        accountHarness() = new SimHarness;
        QVERIFY2(accountHarness()->start(), qPrintable(accountHarness()->errorString()));
        // The handler answers true for every URL, and the test asserts on UrlOpener::openedUrls().
        // cleanupTestCase clears the handler again.
        UrlOpener::setHandler([](const QUrl &) { return true; });
    }
    void cleanupTestCase()
    {
        UrlOpener::setHandler({});
        delete accountHarness();
    }

    void theGuideShowsOnceAfterTheFirstLoad()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        WeidianViewController *page = openShop(stack);
        QCOMPARE(page->title(), QStringLiteral("我的微店"));
        QVERIFY(web(page));
        QCOMPARE(web(page)->loadedUrls(), QList<QUrl>{QUrl(Shop)});
        QVERIFY(loadingShown(page));
        // The guide cover is made only once a load has finished, never while it is still loading.
        QVERIFY(!page->firstBaseView());

        web(page)->finishLoad(true);
        // Waited for rather than checked at once, because the loading popup may go away after
        // finishLoad returns.
        QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(page), LongWaitMs);
        QVERIFY(page->firstBaseView());
        // Frame and image of the guide's picture as the page sets them after a successful first
        // load.
        QCOMPARE(page->firstImage()->frame(), QRect(155, 0, 137, 110));
        QCOMPARE(page->firstImage()->imageName(), QStringLiteral("yd2.png"));
        QPointer<ui::View> cover = page->firstBaseView();
        // More loads (frames, redirects) add no second cover.
        web(page)->loadUrl(QUrl(Shop + QStringLiteral("#frame")));
        web(page)->finishLoad(true);
        QCOMPARE(page->firstBaseView(), cover.data());
        // The guide image appears exactly once among the page's image views, even after the second
        // load.
        QCOMPARE(page->view()->findChildren<ui::ImageView *>().count(page->firstImage()), 1);

        // A tap anywhere on the cover, here (30, 300), removes it and stores "1" under
        // firstWeidian.
        QVERIFY(PhoneFixture::tap(cover, QPoint(30, 300)));
        QVERIFY(!page->firstBaseView());
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("firstWeidian")),
                 QStringLiteral("1"));

        // With firstWeidian now stored, a freshly pushed page gets no cover even after a
        // successful load.
        stack.nav->popViewController(false);
        WeidianViewController *again = openShop(stack);
        web(again)->finishLoad(true);
        QVERIFY(!again->firstBaseView());
    }

    void aFailedLoad()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        WeidianViewController *page = openShop(stack);
        // pageLoaded fires once even when the load fails. The page then shows the 加载失败 toast,
        // hides the popup and stays on the stack.
        QSignalSpy loaded(page, &WeidianViewController::pageLoaded);
        web(page)->finishLoad(false);
        QCOMPARE(loaded.size(), 1);
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("加载失败")));
        QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(page), LongWaitMs);
        QVERIFY(!page->firstBaseView());
        QCOMPARE(stack.top(), page);
    }

    // Rows for an empty address, a file: address and a javascript: address; the test expects none
    // of them to reach the web view.
    void onlyAWebAddressLoads_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("script") << "javascript:alert(1)";
    }
    void onlyAWebAddressLoads()
    {
        QFETCH(QString, address);
        AccountStack stack;
        QVERIFY(stack.signedIn);
        WeidianViewController *page = openShop(stack, address);
        QVERIFY(web(page)->loadedUrls().isEmpty());
        // The failure toast and the hidden popup may come after opening returns, so both are
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(QStringLiteral("加载失败")), LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(page), LongWaitMs);
    }

    void leavingWhileItLoadsTakesThePopup()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        WeidianViewController *page = openShop(stack);
        // QPointer, because leaving may delete the popup rather than just hide it; either outcome
        // passes.
        QPointer<MyLoadingView> popup = page->loadingView();
        QVERIFY(loadingShown(page));
        page->onBack();
        QTRY_VERIFY_WITH_TIMEOUT(!popup || !ui::isShownOnScreen(popup), LongWaitMs);
        // onBack pops the page, so the stack ends on its root again.
        QTRY_COMPARE_WITH_TIMEOUT(stack.top(), stack.root, LongWaitMs);
    }

    void theMoreMenu()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        WeidianViewController *page = openShop(stack);
        web(page)->finishLoad(true);

        page->clickMoreBtn();
        // After the first tap exactly one action sheet overlays the window. Its buttons are 0
        // share, 1 open in browser, 2 cancel.
        QList<ui::ActionSheet *> sheets = stack.window->overlaysOf<ui::ActionSheet>();
        QCOMPARE(sheets.size(), 1);
        ShareClient::instance()->clearRequests();
        // The clickShare count is taken beforehand, so the check below looks only at the one event
        // this tap adds.
        const qsizetype shares = AnalyticsClient::instance()->events().count(QStringLiteral("clickShare"));
        sheets.first()->clickButton(0); // 分享
        QCOMPARE(AnalyticsClient::instance()->events().count(QStringLiteral("clickShare")), shares + 1);
        QCOMPARE(ShareClient::instance()->requests().size(), 1);
        const ShareRequest share = ShareClient::instance()->requests().first();
        // Four share targets in this order: Sina, WeChat session, WeChat timeline, SMS.
        QCOMPARE(share.targets, QStringList({ShareClient::TargetSina, ShareClient::TargetWxSession,
                                             ShareClient::TargetWxTimeline, ShareClient::TargetSms}));
        QCOMPARE(share.shareText, QStringLiteral("[求关注]进入%1的微店").arg(Company));
        QCOMPARE(share.sinaText,
                 QStringLiteral("【求关注】进入%1的微店 @Morvaline 链接：%2").arg(Company, Shop));
        QCOMPARE(share.smsText, QStringLiteral("【求关注】进入%1的微店,详情见地址:%2").arg(Company, Shop));
        QCOMPARE(share.weChatMessageType, int(ShareClient::WeChatWeb));
        QCOMPARE(share.weChatSessionUrl, Shop);
        // The share carries an image but the SMS part does not.
        QVERIFY(!share.shareImage.isNull());
        QVERIFY(share.smsImage.isNull());

        UrlOpener::clearOpenedUrls();
        page->clickMoreBtn();
        // Earlier sheets may still be listed among the overlays, so the newest, last() one is
        // used.
        sheets = stack.window->overlaysOf<ui::ActionSheet>();
        sheets.last()->clickButton(1); // 通过safari打开
        QCOMPARE(UrlOpener::openedUrls(), QList<QUrl>{QUrl(Shop)});

        page->clickMoreBtn();
        sheets = stack.window->overlaysOf<ui::ActionSheet>();
        ShareClient::instance()->clearRequests();
        sheets.last()->clickButton(2); // 取消
        // Cancel sends no share request.
        QVERIFY(ShareClient::instance()->requests().isEmpty());
    }

    // With the keyboard up, the screen's tap leaves the page's editing alone.
    void theTapKeepsTheKeyboard()
    {
        AccountStack stack;
        QVERIFY(stack.signedIn);
        WeidianViewController *page = openShop(stack);
        web(page)->finishLoad(true);
        // Clears any guide cover left by the load before the text field is added on top of the web
        // view.
        page->dismissImage();
        auto *field = new ui::TextField(QRectF(10, 10, 200, 30));
        ui::addSubview(page->webView(), field);
        field->becomeFirstResponder();
        QVERIFY(field->isEditing());
        // The tap signal is emitted directly, without a touch event, and editing must carry on
        // afterwards.
        Q_EMIT page->tapGestrueRecognizer()->tapped();
        QVERIFY(field->isEditing());
        QCOMPARE(ui::alpha(page->moreView()), 0.0);
        // 426 + 142 = 568, so the more view sits flush with the bottom of a 568-high screen at
        // full width, with alpha 0.
        QCOMPARE(page->moreView()->frame(), QRect(0, 426, 320, 142));
    }
};

QTEST_MAIN(tst_MicroShop)
#include "tst_MicroShop.moc"
