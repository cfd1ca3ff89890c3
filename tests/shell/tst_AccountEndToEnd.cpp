// The account side end to end: the application signs in by itself against the local service,
// and a dealer reaches each account-side screen from the home screen through the real widgets:
// the header opens the account page (contacts edited on the service, company values, sign-out),
// the settings button the settings (feedback posted, cache cleared, the share screen) and the
// tool bar the micro shop, whose page the local service serves.
#include "tests/support/AppFixture.h"

#include "shell/AppDelegate.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"
#include "shell/account/AccountInfoViewController.h"
#include "shell/account/CompanyInfoCell.h"
#include "shell/account/CompanyInfoViewController.h"
#include "shell/account/ContactInfoCell.h"
#include "shell/account/ContactInfoViewController.h"
#include "shell/account/ContactsViewController.h"
#include "shell/account/CustomIOS7AlertView.h"
#include "shell/account/SetViewController.h"
#include "shell/account/ShareQuenbarController.h"
#include "shell/account/WeidianViewController.h"
#include "shell/app/ScreenWiring.h"

#include "platform/FeedbackClient.h"
#include "platform/Folders.h"
#include "sim/SimContactBook.h"
#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/EngineWebView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/WebEngine.h"

#include <QApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Created in initTestCase and deleted in cleanupTestCase. RunningApp and every test reach the
// simulated service through it.
SimHarness *s_harness = nullptr;

// Returns the right or left bar item's custom view as a Button. Returns null when the screen has
// no such item or its custom view is not a Button.
ui::Button *barButton(ui::ViewController *screen, bool right)
{
    ui::BarButtonItem *item = right ? screen->navigationItem()->rightBarButtonItem()
                                    : screen->navigationItem()->leftBarButtonItem();
    return item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
}

// The application started on a fresh data folder with stored credentials, at its home screen.
class RunningApp
{
public:
    // Each step is chained with &&, so after the first failure the later waits are skipped and ok
    // stays false; every test checks run.ok first. Toasts are cleared so that toast checks see
    // only this run. Credentials are stored before the delegate exists so that it can sign in by
    // itself at launch.
    RunningApp()
    {
        ToastRecord::clear();
        ok = FreshHome::storeCredentials(QStringLiteral("demo"), QStringLiteral("demo1234"));
        app = std::make_unique<AppDelegate>();
        ScreenWiring::connectAll(app.get()); // as main() does
        app->didFinishLaunching(QVariantMap());
        // Waits until the delegate has a home page and that page reports a state.
        ok = ok && QTest::qWaitFor([this] { return home() && home()->state(); }, LongWaitMs);
        // The first visit's tip is tapped away, as the dealer does.
        ok = ok && tapAwayFirstVisitTip(home());
    }
    // Destroys the delegate, resets the home entries, then runs pending deferred deletes so that
    // screens scheduled for deletion are gone before the next test builds its own app. home_ is
    // destroyed after this body runs, so the data folder outlives the app.
    ~RunningApp()
    {
        app.reset();
        HomeEntries::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    HomePageViewController *home() const { return app->homePage(); }
    ui::NavigationController *stack() const { return app->login()->nav(); }
    ui::ViewController *top() const { return stack()->topViewController(); }
    // Polls the top of the stack until it casts to T. Returns null if that does not happen within
    // LongWaitMs.
    template<typename T>
    T *waitForTop()
    {
        if (!QTest::qWaitFor([this] { return qobject_cast<T *>(top()) != nullptr; }, LongWaitMs))
            return nullptr;
        return qobject_cast<T *>(top());
    }
    // Taps the left bar button of the current top screen and waits until a different screen is on
    // top.
    void back()
    {
        auto *screen = top();
        QVERIFY(PhoneFixture::tap(barButton(screen, false)));
        QVERIFY(QTest::qWaitFor([&] { return top() != screen; }, LongWaitMs));
    }

    // Declared before app, so the fresh data folder is made before the delegate and removed after
    // it.
    FreshHome home_;
    std::unique_ptr<AppDelegate> app;
    bool ok = false;
};
} // namespace

class tst_AccountEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        s_harness = new SimHarness;
        QVERIFY2(s_harness->start(), qPrintable(s_harness->errorString()));
    }
    // Any installed web engine is removed before the service it talks to is deleted.
    void cleanupTestCase()
    {
        WebEngine::install(nullptr);
        delete s_harness;
    }

    void theHeaderOpensTheAccountPage()
    {
        RunningApp run;
        QVERIFY(run.ok);
        // The header is the direct Button child of the parent of the name label.
        auto *header = run.home()->Label_Name()->parentWidget()->findChild<ui::Button *>(
            QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(header);
        QVERIFY(PhoneFixture::tap(header));
        auto *account = run.waitForTop<AccountInfoViewController>();
        QVERIFY(account);
        QCOMPARE(account->title(), QStringLiteral("账户管理"));

        // Contacts: open one, change its mobile number through the real fields, save.
        account->infoTableView()->tapRow(ui::IndexPath(0, 0));
        auto *list = run.waitForTop<ContactsViewController>();
        QVERIFY(list);
        // Contacts arrive asynchronously, so the test waits for the list to fill before reading
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!list->contactsArray().isEmpty(), LongWaitMs);
        // The first contact's id is kept so the same contact can be found later in the service's
        // store.
        const QString id = list->contactsArray().first()->DVLId();
        QVERIFY(PhoneFixture::tap(list->infoTableView()->cellForRow(ui::IndexPath(0, 0))));
        auto *contact = run.waitForTop<ContactInfoViewController>();
        QVERIFY(contact);
        QVERIFY(PhoneFixture::tap(barButton(contact, true))); // 编辑
        QVERIFY(contact->isEditing());
        // The mobile number's field sits in cell 1. selectAll makes the typed digits replace the
        // old number.
        ui::TextField *mobile = contact->cellAt(1)->textField();
        mobile->selectAll();
        QTest::keyClicks(mobile, QStringLiteral("13500009999"));
        // The spy is made before saving because saving triggers the list's reload.
        QSignalSpy reloaded(list, &ContactsViewController::contactsLoaded);
        QVERIFY(PhoneFixture::tap(barButton(contact, true))); // 完成
        QVERIFY(reloaded.wait(LongWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(run.top(), list, LongWaitMs);
        QString stored;
        // Looks in the service's store for company 20481, matching on DVLId, to confirm the new
        // number reached the service and not only the screen.
        for (const QJsonValue &v :
             sim::SimContactBook(s_harness->sim().store()).contactsOf(QStringLiteral("20481")))
            if (v.toObject().value(QStringLiteral("DVLId")).toString() == id)
                stored = v.toObject().value(QStringLiteral("LinkmanMobile")).toString();
        QCOMPARE(stored, QStringLiteral("13500009999"));
        QCOMPARE(list->contactsArray().first()->LinkmanMobile(), QStringLiteral("13500009999"));
        run.back();

        // The company page shows what the service sent at sign-in.
        QCOMPARE(run.top(), account);
        // Row (0,1) of the account table opens the company page.
        account->infoTableView()->tapRow(ui::IndexPath(0, 1));
        auto *company = run.waitForTop<CompanyInfoViewController>();
        QVERIFY(company);
        auto *nameRow =
            qobject_cast<CompanyInfoCell *>(company->infoTableView()->cellForRow(ui::IndexPath(0, 0)));
        QVERIFY(nameRow);
        QCOMPARE(nameRow->DataLabel()->text(), QStringLiteral("北京恒信达二手车经纪有限公司"));
        run.back();

        // Sign-out: the sign-in screen shows again and the credentials stay.
        QSignalSpy signedOut(run.app.get(), &AppDelegate::signedOut);
        QVERIFY(PhoneFixture::tap(account->logOutButton()));
        QVERIFY(signedOut.wait(LongWaitMs));
        QVERIFY(!run.app->login()->presentedViewController());
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("成功退出登录")));
        QCOMPARE(FreshHome::readSecret(SecretStore::LoginUserName), QStringLiteral("demo"));
        QCOMPARE(FreshHome::readSecret(SecretStore::LoginPassword), QStringLiteral("demo1234"));
    }

    void theSettingsButtonOpensTheSettings()
    {
        RunningApp run;
        QVERIFY(run.ok);
        // Writes 1 << 20 = 1,048,576 bytes into the image cache, so the cache row should read
        // "1.00M", and "0.00M" once it is cleared.
        const QString cache = Folders::cachesPath() + QStringLiteral("/ImageCache");
        QVERIFY(QDir().mkpath(cache));
        QFile file(cache + QStringLiteral("/x"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1 << 20, 'x'));
        file.close();
        QVERIFY(PhoneFixture::tap(barButton(run.home(), true)));
        auto *settings = run.waitForTop<SetViewController>();
        QVERIFY(settings);

        // Feedback through the real dialog.
        settings->tableview()->tapRow(ui::IndexPath(0, 0));
        // Tapping the feedback row must put exactly one feedback dialog over the window.
        const QList<CustomIOS7AlertView *> dialogs = run.app->window()->overlaysOf<CustomIOS7AlertView>();
        QCOMPARE(dialogs.size(), 1);
        CustomIOS7AlertView *dialog = dialogs.first();
        dialog->textView_fankui()->insertPlainText(QStringLiteral("列表能否按价格排序"));
        QVERIFY(PhoneFixture::tap(dialog->textfield_phone()));
        QTest::keyClicks(dialog->textfield_phone(), QStringLiteral("13800001111"));
        // Counts posts before sending. The last Button in the dialog's container sends, which must
        // add exactly one post whose content is the company name, a full-width colon and the typed
        // text; the phone number is not part of it.
        const qsizetype posts = FeedbackClient::instance()->posts().size();
        QVERIFY(PhoneFixture::tap(dialog->containerView()->findChildren<ui::Button *>().last()));
        QCOMPARE(FeedbackClient::instance()->posts().size(), posts + 1);
        QCOMPARE(FeedbackClient::instance()->posts().last().value(QStringLiteral("content")).toString(),
                 QStringLiteral("北京恒信达二手车经纪有限公司：列表能否按价格排序"));

        // The cache row measures and clears the image cache's folder.
        QTRY_COMPARE_WITH_TIMEOUT(
            settings->tableview()->cellForRow(ui::IndexPath(0, 1))->detailTextLabel()->text(),
            QStringLiteral("1.00M"), LongWaitMs);
        QSignalSpy cleared(settings, &SetViewController::cacheCleared);
        QVERIFY(PhoneFixture::tap(settings->tableview()->cellForRow(ui::IndexPath(0, 1))));
        QVERIFY(cleared.wait(LongWaitMs));
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("缓存清理完成")));
        QCOMPARE(settings->tableview()->cellForRow(ui::IndexPath(0, 1))->detailTextLabel()->text(),
                 QStringLiteral("0.00M"));

        // Row (0,2) opens the share screen.
        QVERIFY(PhoneFixture::tap(settings->tableview()->cellForRow(ui::IndexPath(0, 2))));
        QVERIFY(run.waitForTop<ShareQuenbarController>());
    }

    // The micro shop loads the address the service handed out; the service serves that page.
    void theToolBarOpensTheMicroShop()
    {
        RunningApp run;
        QVERIFY(run.ok);
        QVERIFY(PhoneFixture::tap(run.home()->buttonWithTag(HomePageViewController::MicroShopTag)));
        auto *shop = run.waitForTop<WeidianViewController>();
        QVERIFY(shop);
        // The shop address is built from the harness host and the signed-in company's id 20481.
        const QUrl expected(QStringLiteral("http://%1/shop/20481").arg(s_harness->hostText()));
        QCOMPARE(shop->webView()->url(), expected);
        QCOMPARE(shop->companyName(), QStringLiteral("北京恒信达二手车经纪有限公司"));

        // A separate plain GET confirms that the service answers that address with status 200 and
        // a page naming the company.
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(expected)));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, LongWaitMs));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(QString::fromUtf8(reply->readAll()).contains(QStringLiteral("北京恒信达二手车经纪有限公司")));
    }

    // The same through the web engine, when it is built: the page really loads and the guide shows.
    void theMicroShopLoadsInTheEngine()
    {
        // The engine module is looked for under MORVALINE_BINARY_DIR. If it cannot be installed,
        // the test is skipped instead of failing.
        const QString module =
            qEnvironmentVariable("MORVALINE_BINARY_DIR") + QStringLiteral("/shell/morvaline_webengine.so");
        if (!EngineWebView::install(module))
            QSKIP("the web engine module was not built");
        RunningApp run;
        QVERIFY(run.ok);
        QVERIFY(PhoneFixture::tap(run.home()->buttonWithTag(HomePageViewController::MicroShopTag)));
        auto *shop = run.waitForTop<WeidianViewController>();
        QVERIFY(shop);
        QVERIFY(qobject_cast<EngineWebView *>(shop->webView()));
        QSignalSpy loaded(shop, &WeidianViewController::pageLoaded);
        // Engine loads get a 60-second wait, longer than LongWaitMs.
        QVERIFY(loaded.wait(60000));
        QVERIFY(loaded.first().at(0).toBool());
        QVERIFY(shop->firstBaseView());
        // Uninstalls the engine so later tests run without it.
        WebEngine::install(nullptr);
    }

    // A dealer's web session ends with his sign-out: the micro shop's session cookie the
    // platform set for dealer A goes along on A's next visit, never on B's, who signs in after
    // A signed out in the same run.
    void oneDealersWebSessionNeverReachesTheNext()
    {
        const QString module =
            qEnvironmentVariable("MORVALINE_BINARY_DIR") + QStringLiteral("/shell/morvaline_webengine.so");
        if (!EngineWebView::install(module))
            QSKIP("the web engine module was not built");
        RunningApp run;
        QVERIFY(run.ok);
        // Opens the micro shop, waits for a successful load, and checks that the service recorded
        // a request for this dealer's shop path. It taps the guide if one shows, then goes back.
        const auto visitShop = [&run](const QString &dealership) {
            QVERIFY(PhoneFixture::tap(run.home()->buttonWithTag(HomePageViewController::MicroShopTag)));
            auto *shop = run.waitForTop<WeidianViewController>();
            QVERIFY(shop);
            QSignalSpy loaded(shop, &WeidianViewController::pageLoaded);
            QVERIFY(loaded.wait(60000));
            QVERIFY(loaded.first().at(0).toBool());
            QVERIFY(s_harness->sim().lastRequest(QStringLiteral("shop/") + dealership).valid);
            if (shop->firstBaseView())
                QVERIFY(PhoneFixture::tap(shop->firstBaseView()));
            run.back();
        };
        // Returns the Cookie header of the last recorded request for the dealer's shop, matching
        // the header name regardless of case. If several headers match, the last one wins; if none
        // does, the result is empty.
        const auto cookieSent = [](const QString &dealership) {
            const sim::SimRecordedRequest request =
                s_harness->sim().lastRequest(QStringLiteral("shop/") + dealership);
            QString cookie;
            for (const auto &[name, value] : request.headers)
                if (name.compare(QLatin1String("Cookie"), Qt::CaseInsensitive) == 0)
                    cookie = value;
            return cookie;
        };

        // Dealer A: the second visit carries the session the first one was given.
        visitShop(QStringLiteral("20481"));
        visitShop(QStringLiteral("20481"));
        QCOMPARE(cookieSent(QStringLiteral("20481")), QStringLiteral("shop_session=20481"));

        // A signs out on the account page.
        auto *header = run.home()->Label_Name()->parentWidget()->findChild<ui::Button *>(
            QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(PhoneFixture::tap(header));
        auto *account = run.waitForTop<AccountInfoViewController>();
        QVERIFY(account);
        QSignalSpy signedOut(run.app.get(), &AppDelegate::signedOut);
        QVERIFY(PhoneFixture::tap(account->logOutButton()));
        QVERIFY(signedOut.wait(LongWaitMs));

        // Dealer B signs in and visits his shop on the same service.
        LoginViewController *login = run.app->login();
        // A QPointer to A's home lets the wait tell B's new home apart from it, even if A's page
        // has been deleted by then.
        QPointer<HomePageViewController> homeOfA = run.home();
        // Both fields are cleared first so the typed name and password are not appended to what
        // they already hold.
        login->userIDTextField()->clear();
        login->passwordTextField()->clear();
        QTest::keyClicks(login->userIDTextField(), QStringLiteral("demo2"));
        QTest::keyClicks(login->passwordTextField(), QStringLiteral("demo1234"));
        QVERIFY(PhoneFixture::tap(login->loginButton()));
        QTRY_VERIFY_WITH_TIMEOUT(run.home() && run.home() != homeOfA && run.home()->state(), LongWaitMs);
        QVERIFY(tapAwayFirstVisitTip(run.home()));
        visitShop(QStringLiteral("20517"));
        // B's first visit must carry no cookie at all, A's included.
        QCOMPARE(cookieSent(QStringLiteral("20517")), QString());
        WebEngine::install(nullptr);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_AccountEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AccountEndToEnd.moc"
