// The home screen against the local service: the tiles' counts and new-item dots against the
// statistics record, replies that lack a count or fail, the entries, the refresh icon's spin,
// the advertisement marker, the first-visit overlay and the header.
#include "tests/support/AppFixture.h"

#include "screens/AppHolder.h"
#include "screens/PQLabel.h"
#include "shell/HPNavigationController.h"
#include "shell/HomeEntries.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"

#include "core/BusinessTypeBean.h"
#include "core/StateListBean.h"
#include "platform/AnalyticsClient.h"
#include "tests/support/HomeTip.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ImageView.h"
#include "ui/ManualScheduler.h"
#include "ui/PageControl.h"
#include "ui/PhoneWindow.h"
#include "ui/ViewTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

namespace {
// Shared by every helper and test in this file: created in initTestCase and deleted in
// cleanupTestCase, so serveStatistics, HomeStack and the tests may only use it between those two
// slots.
SimHarness *s_harness = nullptr;
// The route the home screen asks for its statistics on; failNext queues replies and holds for this
// route only, leaving other routes to the simulated service's own answers.
const QString StatisticsRoute = QStringLiteral("Account/getstatistics.api");

// A screen made by an entry: records what made it.
class EntryScreen : public ui::ViewController
{
public:
    // The name is the only thing the tests read back: they compare the top screen's name with the
    // description that registerEntries recorded for the same entry.
    explicit EntryScreen(const QString &what) : name(what) { }
    QString name;
};

// Each screen made through a registered entry appends its description here, in call order; init
// clears it so each test sees only the entries its own taps produced.
QStringList s_entries;

// Installs a closure for each entry into the HomeEntries singleton; each closure records a
// description and returns a new EntryScreen with that name, e.g. statePager(4) records "pager 4"
// and leadList(1) records "leads 1". cleanup resets the singleton, and tests that need no entries
// reset it again before building their stack.
void registerEntries()
{
    HomeEntries &e = HomeEntries::instance();
    // make captures nothing and is copied into each closure, so the closures keep working after
    // registerEntries returns.
    auto make = [](const QString &what) {
        s_entries.append(what);
        return new EntryScreen(what);
    };
    e.statePager = [make](int index) { return make(QStringLiteral("pager %1").arg(index)); };
    e.leadList = [make](int type) { return make(QStringLiteral("leads %1").arg(type)); };
    e.newListingEditor = [make] { return make(QStringLiteral("editor")); };
    e.photoAssistant = [make] { return make(QStringLiteral("album")); };
    e.accountInfo = [make] { return make(QStringLiteral("account")); };
    e.settings = [make] { return make(QStringLiteral("settings")); };
    e.scan = [make] { return make(QStringLiteral("scan")); };
    e.microShop = [make](const QString &url, const QString &name) {
        return make(QStringLiteral("shop ") + url + QLatin1Char(' ') + name);
    };
}

// Queues one canned HTTP 200 reply for the next statistics request only: the given record as
// Result inside an envelope whose Status is "100" and whose Msg is empty. Later requests go back
// to the simulated service's own answer.
void serveStatistics(const QJsonObject &result)
{
    const QJsonObject envelope{{QStringLiteral("Status"), QStringLiteral("100")},
                               {QStringLiteral("Msg"), QString()},
                               {QStringLiteral("Result"), result}};
    s_harness->sim().failNext(StatisticsRoute, sim::SimFault::reply(200, QJsonDocument(envelope).toJson()));
}

// The record most tests serve: counts come both as numbers and as strings ("3" for drafts), and
// 250 sold gives "99+" while 99 awaiting review stays "99". DraftTime, ProblemTime and the one
// business type's BTime are what the stored seen-times are compared with to decide the dots.
QJsonObject fullResult()
{
    return QJsonObject{{QStringLiteral("CurrentTime"), QStringLiteral("2014-05-01 09:30")},
                       {QStringLiteral("OnSaleCount"), 12},
                       {QStringLiteral("DraftCount"), QStringLiteral("3")},
                       {QStringLiteral("ProblemCount"), 0},
                       {QStringLiteral("DownCount"), 7},
                       {QStringLiteral("ExamCarCount"), 99},
                       {QStringLiteral("SaledCount"), 250},
                       {QStringLiteral("DraftTime"), QStringLiteral("2014-05-01 09:00")},
                       {QStringLiteral("ProblemTime"), QStringLiteral("2014-04-30 18:00")},
                       {QStringLiteral("BusinessTypes"),
                        QJsonArray{QJsonObject{{QStringLiteral("BId"), 1},
                                               {QStringLiteral("BName"), QStringLiteral("买车")},
                                               {QStringLiteral("BTime"), QStringLiteral("2014-05-01 08:00")},
                                               {QStringLiteral("BType"), 1}}}}};
}

// The signed-in stack with a new home screen, in a window.
struct HomeStack
{
    // Declared first, so it is constructed before the constructor body signs in.
    FreshHome home;
    // Each show() replaces it, destroying the previous window.
    std::unique_ptr<ui::PhoneWindow> window;
    // Both pointers are null until show() runs.
    HomePageViewController *screen = nullptr;
    HPNavigationController *nav = nullptr;

    // A failed sign-in only warns, so the test then fails on its own checks rather than here.
    HomeStack()
    {
        if (!s_harness->signIn())
            qWarning("sign-in failed");
    }
    // Shows the screen; its appearance asks for the statistics.
    void show()
    {
        window = std::make_unique<ui::PhoneWindow>();
        screen = new HomePageViewController;
        nav = new HPNavigationController(screen);
        window->setRootViewController(nav);
        window->show();
    }
    // show() runs inside the spy's first argument, and the reply only arrives through the event
    // loop, so the spy is connected before statisticsApplied can fire. True only if the signal
    // came within LongWaitMs with a true first argument.
    bool showAndWait()
    {
        QSignalSpy applied(screenAfterShow(), &HomePageViewController::statisticsApplied);
        return applied.wait(LongWaitMs) && applied.first().at(0).toBool();
    }
    HomePageViewController *screenAfterShow()
    {
        show();
        return screen;
    }
    // Pops back from a pushed screen: a new appearance, a new request.
    bool reappearAndWait()
    {
        // Pushes and pops a throwaway screen without animation so the home screen appears again.
        // Returns whether statisticsApplied arrived at all, whatever its argument, so it also
        // serves when the reply is expected to fail.
        QSignalSpy applied(screen, &HomePageViewController::statisticsApplied);
        nav->pushViewController(new EntryScreen(QStringLiteral("other")), false);
        nav->popViewController(false);
        return applied.wait(LongWaitMs);
    }
    HomePageButton *button(int tag) const { return screen->buttonWithTag(tag); }
    // Taps an entry as the dealer does: the first visit's tip tapped away, the tiles' page
    // swiped to.
    bool tapButton(int tag) const
    {
        if (!tapAwayFirstVisitTip(screen))
            return false;
        PhoneFixture::scrollIntoSight(button(tag));
        return PhoneFixture::tap(button(tag));
    }
    QStringList tileTexts() const
    {
        // Reads the amount label of each of the TileCount tiles from FirstTileTag up, in tag
        // order, so expected lists follow the order of tileTitles: on sale, drafts, problems,
        // expired, under review, sold.
        QStringList texts;
        for (int i = 0; i < HomePageViewController::TileCount; ++i)
            texts.append(button(HomePageViewController::FirstTileTag + i)->Label_Amount()->text());
        return texts;
    }
    QList<int> dots() const
    {
        // Tags are checked in ascending order, so expected dot lists must be written ascending
        // too.
        QList<int> shown;
        for (int tag : {1000, 1001, 1002, 2000, 2001, 2002, 2003, 2004, 2005, 3000, 3001})
            if (button(tag)->isRemindPointShown())
                shown.append(tag);
        return shown;
    }
};

} // namespace

class tst_HomePageViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // One harness for the whole run; if it fails to start, the run stops with its error
        // string.
        s_harness = new SimHarness;
        QVERIFY2(s_harness->start(), qPrintable(s_harness->errorString()));
    }
    void cleanupTestCase() { delete s_harness; }
    void init()
    {
        // Per test: forget earlier toasts and queued replies, so a failNext left over from the
        // previous test cannot answer this one, then register fresh entries.
        ToastRecord::clear();
        s_harness->sim().clearFaults();
        s_entries.clear();
        registerEntries();
    }
    // Leaves the singleton empty after each test.
    void cleanup() { HomeEntries::reset(); }

    // With the statistics request held, no record exists yet: the tiles show "--", the refresh
    // time shows its placeholder, and taps on pager and lead tiles open nothing.
    void beforeAnyReplyNothingOpens()
    {
        HomeStack stack;
        // hold() keeps the next statistics request unanswered until releaseHeld.
        s_harness->sim().failNext(StatisticsRoute, sim::SimFault::hold());
        stack.show();
        QCOMPARE(stack.tileTexts(), QStringList(6, QStringLiteral("--")));
        QCOMPARE(stack.screen->Label_RefreshTime()->text(), QStringLiteral("更新时间：--"));
        QCOMPARE(HomePageViewController::tileTitles(),
                 QStringList({"在售", "草稿", "问题", "过期", "待审", "已售"}));
        for (int tag : {2000, 2004, 3000, 3001})
            QVERIFY(stack.tapButton(tag));
        QVERIFY(s_entries.isEmpty());
        QCOMPARE(stack.nav->viewControllers().size(), 1);

        // The held request fails: a toast, and nothing changes.
        QSignalSpy applied(stack.screen, &HomePageViewController::statisticsApplied);
        // Waits for the request to actually be held before releasing it; a release before it
        // arrives would find nothing to let go.
        QTRY_COMPARE_WITH_TIMEOUT(s_harness->sim().heldCount(), 1, LongWaitMs);
        s_harness->sim().releaseHeld();
        QVERIFY(applied.wait(LongWaitMs));
        QVERIFY(!applied.first().at(0).toBool());
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("加载失败")));
        QCOMPARE(stack.tileTexts(), QStringList(6, QStringLiteral("--")));
        // A failed first reply leaves the screen with no record at all.
        QVERIFY(!stack.screen->state());
    }

    void countsAndDotsFollowTheRecord_data()
    {
        // Each row gives the record served, the stored seen-times for drafts, problems and the
        // leads of business type 1 (empty means nothing stored), and the expected tile texts and
        // dots.
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<QString>("oldDraftTime");
        QTest::addColumn<QString>("oldProblemTime");
        QTest::addColumn<QString>("leadsSeen");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QList<int>>("dots");

        const QStringList full{"12", "3", "0", "7", "99", "99+"};
        // Nothing stored: drafts (2001), problems (2002) and leads (3000) all get a dot; the
        // problems dot shows even though ProblemCount is 0, so dots follow times, not counts.
        QTest::newRow("nothing seen yet") << fullResult() << ""
                                          << ""
                                          << "" << full << QList<int>{2001, 2002, 3000};
        // Stored times equal to or later than the record's: a draft time of 09:00 against
        // DraftTime 09:00 is not new, and neither is a leads time of 08:00 against BTime 08:00.
        QTest::newRow("everything seen") << fullResult() << "2014-05-01 09:00"
                                         << "2014-05-01 00:00"
                                         << "2014-05-01 08:00" << full << QList<int>{};
        // One minute earlier is enough: problems seen at 17:59 against ProblemTime 18:00 and leads
        // seen at 07:59 against 08:00 both give dots, while drafts at equal times do not.
        QTest::newRow("problems and leads newer") << fullResult() << "2014-05-01 09:00"
                                                  << "2014-04-30 17:59"
                                                  << "2014-05-01 07:59" << full << QList<int>{2002, 3000};
        // All counts 0, empty times and no business types: every tile reads "0" and no dot shows
        // even with nothing stored, so an empty time never counts as new.
        QJsonObject empty = fullResult();
        for (const char *key :
             {"OnSaleCount", "DraftCount", "ProblemCount", "DownCount", "ExamCarCount", "SaledCount"})
            empty.insert(QLatin1String(key), 0);
        empty.insert(QStringLiteral("DraftTime"), QString());
        empty.insert(QStringLiteral("ProblemTime"), QString());
        empty.insert(QStringLiteral("BusinessTypes"), QJsonArray());
        QTest::newRow("an empty dealership") << empty << ""
                                             << ""
                                             << "" << QStringList(6, QStringLiteral("0")) << QList<int>{};
        // "100" on sale gives "99+" while "99" expired stays "99", placing the cut between 99 and
        // 100; stored times in 2099 rule out every dot.
        QJsonObject big = fullResult();
        big.insert(QStringLiteral("OnSaleCount"), QStringLiteral("100"));
        big.insert(QStringLiteral("DownCount"), QStringLiteral("99"));
        QTest::newRow("99+ from 100")
            << big << "2099-01-01 00:00"
            << "2099-01-01 00:00"
            << "2099-01-01 00:00" << QStringList{"99+", "3", "0", "99", "99", "99+"} << QList<int>{};
    }
    void countsAndDotsFollowTheRecord()
    {
        QFETCH(QJsonObject, result);
        QFETCH(QString, oldDraftTime);
        QFETCH(QString, oldProblemTime);
        QFETCH(QString, leadsSeen);
        QFETCH(QStringList, tiles);
        QFETCH(QList<int>, dots);

        HomeStack stack;
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // Only non-empty values are stored, so the "nothing seen" rows keep the fresh folder's
        // empty defaults.
        if (!oldDraftTime.isEmpty())
            defaults.setString(oldDraftTime, StateListBean::OldDraftTimeKey);
        if (!oldProblemTime.isEmpty())
            defaults.setString(oldProblemTime, StateListBean::OldProblemTimeKey);
        if (!leadsSeen.isEmpty())
            defaults.setString(leadsSeen, BusinessTypeBean::lastSeenKey(1));
        // Queued before showing, because the appearance itself sends the request.
        serveStatistics(result);
        QVERIFY(stack.showAndWait());

        QCOMPARE(stack.tileTexts(), tiles);
        // CurrentTime "2014-05-01 09:30" is shown without its year, as "05-01 09:30".
        QCOMPARE(stack.screen->Label_RefreshTime()->text(), QStringLiteral("更新时间：05-01 09:30"));
        QCOMPARE(stack.dots(), dots);
        // The dots are the record's flags, read after the reply was stored.
        const StateListBeanPtr state = stack.screen->state();
        QVERIFY(state);
        QCOMPARE(stack.button(2001)->isRemindPointShown(), state->newDraft());
        QCOMPARE(stack.button(2002)->isRemindPointShown(), state->newProblem());
        QCOMPARE(stack.button(3000)->isRemindPointShown(), state->newBusiness());
    }

    // A reply lacking OnSaleCount keeps the old 12 on that tile while updating drafts to 4 and the
    // time, and still installs a new record; a later server error changes nothing, the record
    // pointer included.
    void aMissingCountOrAFailedReplyKeepsWhatIsShown()
    {
        HomeStack stack;
        serveStatistics(fullResult());
        QVERIFY(stack.showAndWait());
        const StateListBeanPtr first = stack.screen->state();

        QJsonObject partial = fullResult();
        partial.remove(QStringLiteral("OnSaleCount"));
        partial.insert(QStringLiteral("DraftCount"), 4);
        partial.insert(QStringLiteral("CurrentTime"), QStringLiteral("2014-05-01 10:15"));
        serveStatistics(partial);
        QVERIFY(stack.reappearAndWait());
        QCOMPARE(stack.tileTexts(), QStringList({"12", "4", "0", "7", "99", "99+"}));
        QCOMPARE(stack.screen->Label_RefreshTime()->text(), QStringLiteral("更新时间：05-01 10:15"));
        // The state is a new object even though one count was missing from the reply.
        QVERIFY(stack.screen->state() != first);

        const StateListBeanPtr second = stack.screen->state();
        s_harness->sim().failNext(StatisticsRoute, sim::SimFault::html500());
        QSignalSpy applied(stack.screen, &HomePageViewController::statisticsApplied);
        QVERIFY(stack.reappearAndWait());
        QVERIFY(ToastRecord::texts().contains(QStringLiteral("加载失败")));
        QCOMPARE(stack.tileTexts(), QStringList({"12", "4", "0", "7", "99", "99+"}));
        QCOMPARE(stack.screen->Label_RefreshTime()->text(), QStringLiteral("更新时间：05-01 10:15"));
        // The failed reply leaves the very same record in place.
        QCOMPARE(stack.screen->state(), second);
    }

    void entriesOpenTheirScreens_data()
    {
        // Tiles 2000 to 2005 open the pager at tag minus 2000, leads 3000 and 3001 open lead types
        // 0 and 1, and 1002 opens the shop with the stored StoreUrl and CompanyFullName.
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("entry");
        QTest::newRow("在售") << 2000 << "pager 0";
        QTest::newRow("待审") << 2004 << "pager 4";
        QTest::newRow("已售") << 2005 << "pager 5";
        QTest::newRow("我的商机") << 3000 << "leads 0";
        QTest::newRow("公共商机") << 3001 << "leads 1";
        QTest::newRow("拍照助手") << 1001 << "album";
        QTest::newRow("我的微店") << 1002 << "shop http://127.0.0.1/shop/demo 某某";
    }
    void entriesOpenTheirScreens()
    {
        QFETCH(int, tag);
        QFETCH(QString, entry);
        HomeStack stack;
        // StoreUrl and CompanyFullName are merged into the stored account before the screen shows,
        // so the shop entry is handed exactly these values.
        QJsonObject account =
            UserDefaults::standardUserDefaults().dictionaryForKey(QStringLiteral("AccountContent"));
        account.insert(QStringLiteral("StoreUrl"), QStringLiteral("http://127.0.0.1/shop/demo"));
        account.insert(QStringLiteral("CompanyFullName"), QStringLiteral("某某"));
        UserDefaults::standardUserDefaults().setObject(account, QStringLiteral("AccountContent"));
        QVERIFY(stack.showAndWait());
        QVERIFY(stack.tapButton(tag));
        // Exactly one entry was made, and that screen is now on top.
        QCOMPARE(s_entries, QStringList{entry});
        auto *top = dynamic_cast<EntryScreen *>(stack.nav->topViewController());
        QVERIFY(top);
        QCOMPARE(top->name, entry);
        // Pager tiles also leave the screen they opened as the screen's tabbar.
        if (tag >= 2000 && tag < 3000)
            QCOMPARE(stack.screen->tabbar(), top);
    }

    // Tapping a tile hides its dot at once, but the tap does not make the next identical reply
    // count drafts as seen: the dot comes back with that reply.
    void aPressedTileLosesItsDotUntilTheNextReply()
    {
        HomeStack stack;
        serveStatistics(fullResult()); // drafts are new: nothing seen yet
        QVERIFY(stack.showAndWait());
        QVERIFY(stack.button(2001)->isRemindPointShown());
        QVERIFY(stack.tapButton(2001));
        QCOMPARE(s_entries, QStringList{QStringLiteral("pager 1")});
        QVERIFY(!stack.button(2001)->isRemindPointShown());

        QSignalSpy applied(stack.screen, &HomePageViewController::statisticsApplied);
        // Queued before the pop, because the home screen's reappearance sends the request.
        serveStatistics(fullResult());
        stack.nav->popViewController(false);
        QVERIFY(applied.wait(LongWaitMs));
        QVERIFY(stack.button(2001)->isRemindPointShown());
    }

    void entriesNobodyRegisteredDoNothing()
    {
        // Reset before the stack is built, so the screen never has any entry to call.
        HomeEntries::reset();
        HomeStack stack;
        QVERIFY(stack.showAndWait());
        // Counted after the first reply, so only requests caused by the taps below would raise it.
        const int requests = s_harness->sim().totalRequestCount();
        // "发布车源" asks the service for the right even with no editor: see below.
        for (int tag : {1001, 1002, 2000, 2003, 3000, 3001})
            QVERIFY(stack.tapButton(tag));
        QCOMPARE(stack.nav->viewControllers().size(), 1);
        QCOMPARE(s_harness->sim().totalRequestCount(), requests);
        // Tile 2001 is not tapped, so its dot must survive the other taps whenever the record
        // marks drafts as new.
        QVERIFY(stack.button(2001)->isRemindPointShown() || !stack.screen->state()->newDraft());
    }

    // A tile press hides the tile's dot and the scan button records its event whether or not a
    // screen is registered for them.
    void dotAndScanEventDoNotWaitForTheirScreens()
    {
        // Starts with no entries, then registers them halfway through to show the same press
        // opening the scan screen once one exists.
        HomeEntries::reset();
        HomeStack stack;
        serveStatistics(fullResult()); // drafts and problems are new
        QVERIFY(stack.showAndWait());
        QVERIFY(stack.button(2001)->isRemindPointShown());
        QVERIFY(stack.tapButton(2001));
        QVERIFY(!stack.button(2001)->isRemindPointShown());
        // Hiding the drafts dot leaves the problems dot matching the record.
        QCOMPARE(stack.dots().contains(2002), stack.screen->state()->newProblem());

        const int scans = AnalyticsClient::instance()->events().count(QStringLiteral("saoma"));
        // Called directly rather than tapped: one "saoma" event is recorded even though nothing is
        // pushed.
        stack.screen->leftButtonPressed();
        QCOMPARE(AnalyticsClient::instance()->events().count(QStringLiteral("saoma")), scans + 1);
        QCOMPARE(stack.nav->viewControllers().size(), 1);

        registerEntries();
        stack.screen->leftButtonPressed();
        QCOMPARE(AnalyticsClient::instance()->events().count(QStringLiteral("saoma")), scans + 2);
        QCOMPARE(s_entries, QStringList{QStringLiteral("scan")});
    }

    // "发布车源" with the right stored: the popup while the service is asked, then the service's
    // answer, also when no editor is registered yet.
    void publishShowsTheServicesAnswer_data()
    {
        QTest::addColumn<bool>("withEditor");
        // A row's reply is queued for the right-check route only; the "refused" reply carries
        // Result "0".
        QTest::addColumn<QByteArray>("reply"); // empty: the service's own answer; "500": a server error
        QTest::addColumn<QString>("toast"); // empty: allowed
        const QByteArray refused = R"({"Status":"100","Msg":"","Result":"0"})";
        QTest::newRow("allowed, no editor") << false << QByteArray() << QString();
        QTest::newRow("allowed, editor") << true << QByteArray() << QString();
        QTest::newRow("refused") << true << refused << QStringLiteral("您没有发布新车的权限");
        QTest::newRow("refused, no editor") << false << refused << QStringLiteral("您没有发布新车的权限");
        QTest::newRow("server error")
            << true << QByteArray("500") << QStringLiteral("获取权限失败,请检查网络");
    }
    void publishShowsTheServicesAnswer()
    {
        QFETCH(bool, withEditor);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        const QString route = QStringLiteral("dadibasic/IsCanPublishCar.api");
        // Rows without an editor clear the entries before the stack is built.
        if (!withEditor)
            HomeEntries::reset();
        HomeStack stack;
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // Stores 1 for that right so the tap goes on to ask the service instead of refusing
        // locally.
        QJsonObject rights = defaults.dictionaryForKey(QStringLiteral("Resource"));
        rights.insert(QStringLiteral("e450209e-63d5-421b-a73f-a884c7804778"), 1);
        defaults.setObject(rights, QStringLiteral("Resource"));
        QVERIFY(stack.showAndWait());

        // "500" queues an HTML server error, any other non-empty value a canned 200 reply, and
        // empty leaves the service's own allowing answer.
        if (reply == "500")
            s_harness->sim().failNext(route, sim::SimFault::html500());
        else if (!reply.isEmpty())
            s_harness->sim().failNext(route, sim::SimFault::reply(200, reply));
        QSignalSpy allowed(stack.screen, &HomePageViewController::newListingAllowed);
        // Taken before the tap so the last check can demand exactly one question.
        const int asked = s_harness->sim().requestCount(route);
        QVERIFY(stack.tapButton(HomePageViewController::PublishTag));
        // The answer comes through the event loop: until then the popup shows over a touch mask.
        QVERIFY(stack.screen->loadingView() && stack.screen->loadingView()->isShown());
        QCOMPARE(stack.screen->loadingView()->getLoadingText(), QStringLiteral("正在查看权限..."));
        QVERIFY(stack.screen->loadingView()->mask());

        if (toast.isEmpty()) {
            // An allowed answer emits the signal; a screen is pushed only if an editor is
            // registered.
            QVERIFY(allowed.wait(LongWaitMs));
            QCOMPARE(s_entries, withEditor ? QStringList{QStringLiteral("editor")} : QStringList());
            QCOMPARE(stack.nav->viewControllers().size(), withEditor ? 2 : 1);
        } else {
            // A refusal or a server error shows its toast, emits nothing and opens nothing.
            QTRY_VERIFY_WITH_TIMEOUT(ToastRecord::texts().contains(toast), LongWaitMs);
            QCOMPARE(allowed.count(), 0);
            QVERIFY(s_entries.isEmpty());
            QCOMPARE(stack.nav->viewControllers().size(), 1);
        }
        // The popup goes away in every row.
        QTRY_VERIFY_WITH_TIMEOUT(!stack.screen->loadingView()->isShown(), LongWaitMs);
        QCOMPARE(s_harness->sim().requestCount(route), asked + 1);
    }

    // The pager of the last tile press is where the lists of every area reach it.
    void thePagerIsPublishedForTheLists()
    {
        HomeStack stack;
        QVERIFY(stack.showAndWait());
        QVERIFY(stack.tapButton(2003));
        QVERIFY(stack.screen->tabbar());
        // The pager made by the last tile press is the one AppHolder hands out.
        QCOMPARE(AppHolder::instance().statePager(), stack.screen->tabbar());
    }

    void publishAsksForTheRightFirst_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }
    // A stored right of 0 refuses at once with a toast and sends no question; a right of 1 asks
    // the service and then opens the editor.
    void publishAsksForTheRightFirst()
    {
        QFETCH(bool, granted);
        HomeStack stack;
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        QJsonObject rights = defaults.dictionaryForKey(QStringLiteral("Resource"));
        rights.insert(QStringLiteral("e450209e-63d5-421b-a73f-a884c7804778"), granted ? 1 : 0);
        defaults.setObject(rights, QStringLiteral("Resource"));
        QVERIFY(stack.showAndWait());
        const int asked = s_harness->sim().requestCount(QStringLiteral("dadibasic/IsCanPublishCar.api"));
        QVERIFY(stack.tapButton(HomePageViewController::PublishTag));
        if (!granted) {
            QVERIFY(ToastRecord::texts().contains(QStringLiteral("您没有相应权限")));
            // Gives any question time to reach the service, so an unchanged count shows that none
            // was sent.
            QVERIFY(SimHarness::waitUntilAnswered()); // a question sent would have come by now
            QCOMPARE(s_harness->sim().requestCount(QStringLiteral("dadibasic/IsCanPublishCar.api")), asked);
            QVERIFY(s_entries.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(s_entries, QStringList{QStringLiteral("editor")}, LongWaitMs);
        QCOMPARE(s_harness->sim().requestCount(QStringLiteral("dadibasic/IsCanPublishCar.api")), asked + 1);
        QCOMPARE(dynamic_cast<EntryScreen *>(stack.nav->topViewController())->name, QStringLiteral("editor"));
    }

    void refreshIconSpinsUntilTheReply()
    {
        HomeStack stack;
        QVERIFY(stack.showAndWait());
        // Created after the first reply, so from here on only this manual clock moves the spin.
        ui::ManualScheduler clock;
        s_harness->sim().failNext(StatisticsRoute, sim::SimFault::hold());
        QSignalSpy applied(stack.screen, &HomePageViewController::statisticsApplied);
        ui::Button *refresh = stack.screen->Button_refresh();
        QVERIFY(tapAwayFirstVisitTip(stack.screen));
        QVERIFY(PhoneFixture::tap(refresh));
        // The tap disables the button and starts the spin before any reply.
        QVERIFY(!refresh->isEnabled());
        QVERIFY(stack.screen->isSpinning());
        // Advancing the clock by 100 turns both the stored angle and the button's rotation to 50.
        clock.advance(100);
        QCOMPARE(stack.screen->rotateJiaoDu(), 50.0f);
        QCOMPARE(refresh->rotation(), 50.0);
        // The tap still lands, but the disabled button sends no second request: exactly one is
        // held below.
        QVERIFY(PhoneFixture::tap(refresh)); // disabled: no second request
        QTRY_COMPARE_WITH_TIMEOUT(s_harness->sim().heldCount(), 1, LongWaitMs);
        s_harness->sim().releaseHeld();
        QVERIFY(applied.wait(LongWaitMs));
        QVERIFY(refresh->isEnabled());
        QVERIFY(!stack.screen->isSpinning());
        // The reply stops the spin and resets the rotation to 0; advancing the clock afterwards
        // leaves it there, so nothing keeps turning.
        QCOMPARE(refresh->rotation(), 0.0);
        clock.advance(100);
        QCOMPARE(refresh->rotation(), 0.0);
    }

    void advertisementMarkerRule_data()
    {
        // The marker rule takes the page, the advertisement's start, when its page was last opened
        // (empty: never), its end, and the current time, fixed at 10:00 below.
        QTest::addColumn<QJsonValue>("picUrl");
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<QString>("lastDate");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<bool>("shows");
        const QString now = QStringLiteral("2014-05-01 10:00");
        const QJsonValue page(QStringLiteral("http://127.0.0.1/pages/ad"));
        // Not opened and inside the window: shown; a start still two hours ahead also shows.
        QTest::newRow("not opened, running") << page << "2014-04-30 10:00"
                                             << ""
                                             << "2014-05-02 10:00" << true;
        QTest::newRow("not opened, not started yet") << page << "2014-05-01 12:00"
                                                     << ""
                                                     << "2014-05-02 10:00" << true;
        // An end equal to now hides the marker, so the end must lie after now.
        QTest::newRow("ends this minute") << page << "2014-04-30 10:00"
                                          << "" << now << false;
        // Opened at or after its start hides the marker; an opening before the start counts as not
        // opened and keeps it.
        QTest::newRow("opened at its start") << page << "2014-04-30 10:00"
                                             << "2014-04-30 10:00"
                                             << "2014-05-02 10:00" << false;
        QTest::newRow("opened before its start") << page << "2014-04-30 10:00"
                                                 << "2014-04-29 10:00"
                                                 << "2014-05-02 10:00" << true;
        // A missing start, a missing end or an empty page string hides the marker, while a number
        // as the page still shows it.
        QTest::newRow("no start") << page << ""
                                  << ""
                                  << "2014-05-02 10:00" << false;
        QTest::newRow("no end") << page << "2014-04-30 10:00"
                                << ""
                                << "" << false;
        QTest::newRow("empty page") << QJsonValue(QString()) << "2014-04-30 10:00"
                                    << ""
                                    << "2014-05-02 10:00" << false;
        QTest::newRow("page as a number") << QJsonValue(5) << "2014-04-30 10:00"
                                          << ""
                                          << "2014-05-02 10:00" << true;
    }
    void advertisementMarkerRule()
    {
        QFETCH(QJsonValue, picUrl);
        QFETCH(QString, startDate);
        QFETCH(QString, lastDate);
        QFETCH(QString, endDate);
        QFETCH(bool, shows);
        QCOMPARE(HomePageViewController::showsAdvertisementMarker(picUrl, startDate, lastDate, endDate,
                                                                  QStringLiteral("2014-05-01 10:00")),
                 shows);
    }

    void advertisementMarkerGoesOnceThePageWasOpened()
    {
        HomeStack stack;
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // The screen judges against the real current time, so start and end are set a day either
        // side of it.
        const QDateTime now = QDateTime::currentDateTime();
        defaults.setObject(
            QJsonObject{{QStringLiteral("PicUrl"), QStringLiteral("http://127.0.0.1/pages/ad")}},
            QStringLiteral("adinfo"));
        defaults.setString(now.addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                           QStringLiteral("startDate"));
        defaults.setString(now.addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                           QStringLiteral("endDate"));
        QVERIFY(stack.showAndWait());
        // The marker is a named image at a fixed spot in the header.
        QCOMPARE(stack.screen->ImageView_Point()->imageName(), QStringLiteral("Flagged-拷贝"));
        QCOMPARE(stack.screen->ImageView_Point()->geometry(), QRect(50, 3, 11, 11));
        // Recording the page as opened now removes the marker at the next appearance.
        defaults.setString(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("lastDate"));
        QVERIFY(stack.reappearAndWait());
        QVERIFY(!stack.screen->ImageView_Point()->hasImage());
    }

    void firstVisitOverlayShowsOnce()
    {
        HomeStack stack;
        QVERIFY(stack.showAndWait());
        // A fresh data folder means a first visit, so the overlay shows.
        ui::View *overlay = stack.screen->firstBaseView();
        QVERIFY(overlay);
        QVERIFY(ui::isShownOnScreen(overlay));
        // A tap anywhere on the overlay, here at (20, 400), dismisses it and stores "firstZhuye"
        // as "1".
        QVERIFY(PhoneFixture::tap(overlay, QPoint(20, 400)));
        QTRY_VERIFY_WITH_TIMEOUT(!stack.screen->firstBaseView(), LongWaitMs);
        QCOMPARE(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("firstZhuye")),
                 QStringLiteral("1"));

        // A new screen in the same data folder reads that flag and builds no overlay; view()
        // forces its view to load.
        HomePageViewController again;
        again.view();
        QVERIFY(!again.firstBaseView());
    }

    // The tip of a dealer's first visit points at "发布车源": its arrow (the opaque white of the
    // picture) reaches into that entry and nowhere into the header above the tool bar.
    void firstVisitTipPointsAtPublish()
    {
        HomeStack stack;
        QVERIFY(stack.showAndWait());
        ui::View *overlay = stack.screen->firstBaseView();
        QVERIFY(overlay && ui::isShownOnScreen(overlay));
        ui::ImageView *tip = nullptr;
        // The loop keeps the last image named "yd1.png" among the overlay's children.
        for (auto *image : overlay->findChildren<ui::ImageView *>())
            tip = image->imageName() == QStringLiteral("yd1.png") ? image : tip;
        QVERIFY(tip);
        QCOMPARE(tip->geometry(), QRect(90, 90, 137, 110));
        const QImage picture = tip->image().toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!picture.isNull());
        // Picture pixels per widget pixel: e.g. a picture 274 wide in the 137-wide view gives 2,
        // so pixel x 100 sits 50 points into the view.
        const qreal scale = qreal(picture.width()) / tip->width();

        QWidget *window = stack.window.get();
        HomePageButton *publish = stack.button(HomePageViewController::PublishTag);
        const QRect publishRect(publish->mapTo(window, QPoint(0, 0)), publish->size());
        const int toolBarTop = stack.screen->toolBarView()->mapTo(window, QPoint(0, 0)).y();
        QPoint tipEnd;
        qreal nearest = std::numeric_limits<qreal>::max();
        int arrowPixels = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Only near-opaque (alpha at least 250), near-white (each channel at least 240)
                // pixels count as arrow.
                if (c.alpha() < 250 || c.red() < 240 || c.green() < 240 || c.blue() < 240)
                    continue;
                ++arrowPixels;
                // Divides by the scale to get view coordinates, then maps into window coordinates
                // to compare with the button and the tool bar.
                const QPoint at = tip->mapTo(window, QPoint(int(x / scale), int(y / scale)));
                // No arrow pixel may lie above the tool bar's top edge.
                QVERIFY2(
                    at.y() >= toolBarTop,
                    qPrintable(
                        QStringLiteral("the arrow reaches the header at (%1, %2)").arg(at.x()).arg(at.y())));
                // The arrow pixel nearest the button's centre is taken as the arrow's end.
                const qreal distance = QLineF(at, publishRect.center()).length();
                if (distance < nearest) {
                    nearest = distance;
                    tipEnd = at;
                }
            }
        }
        // More than 20 arrow pixels are required, so an empty or unrelated picture cannot pass the
        // checks below.
        QVERIFY(arrowPixels > 20);
        QVERIFY2(publishRect.contains(tipEnd),
                 qPrintable(QStringLiteral("the arrow ends at (%1, %2)").arg(tipEnd.x()).arg(tipEnd.y())));
    }

    void pageDotsFollowTheStrip_data()
    {
        // The strip has two pages of 320; offsets up to 160 stay on the first page and 161 moves
        // to the second.
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<int>("page");
        QTest::newRow("start") << 0.0 << 0;
        QTest::newRow("160") << 160.0 << 0;
        QTest::newRow("161") << 161.0 << 1;
        QTest::newRow("second page") << 320.0 << 1;
    }
    void pageDotsFollowTheStrip()
    {
        QFETCH(qreal, offset);
        QFETCH(int, page);
        HomePageViewController screen;
        // view() loads the view without any window or stack.
        screen.view();
        QCOMPARE(screen.cheyuanPageControl()->numberOfPages(), 2);
        screen.cheyuanScrollView()->setContentOffset(QPointF(offset, 0));
        QCOMPARE(screen.cheyuanPageControl()->currentPage(), page);
    }

    void headerShowsTheDealership_data()
    {
        // A non-empty MemberType shows the badge; an empty string or no key at all shows none.
        QTest::addColumn<QJsonValue>("memberType");
        QTest::addColumn<bool>("badge");
        QTest::newRow("member type") << QJsonValue(QStringLiteral("金牌会员")) << true;
        QTest::newRow("empty member type") << QJsonValue(QString()) << false;
        QTest::newRow("no member type") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void headerShowsTheDealership()
    {
        QFETCH(QJsonValue, memberType);
        QFETCH(bool, badge);
        // No sign-in here: only a fresh folder and the stored account feed the header.
        FreshHome home;
        QJsonObject account{{QStringLiteral("CompanyFullName"), QStringLiteral("北京某某二手车行")},
                            {QStringLiteral("DVAId"), QStringLiteral("1024")}};
        if (!memberType.isUndefined())
            account.insert(QStringLiteral("MemberType"), memberType);
        UserDefaults::standardUserDefaults().setObject(account, QStringLiteral("AccountContent"));
        HomePageViewController screen;
        screen.view();
        QCOMPARE(screen.Label_Name()->text(), QStringLiteral("北京某某二手车行"));
        QCOMPARE(screen.Label_VIPId()->text(), QStringLiteral("会员ID：1024"));
        // The badge sits 5 to the right of the ID label's right edge, which is x plus width.
        QCOMPARE(screen.Label_VIPId()->geometry().topLeft(), QPoint(91, 60));
        QCOMPARE(screen.ImageView_Version() != nullptr, badge);
        if (badge) {
            QCOMPARE(screen.Label_Version()->text(), memberType.toString());
            const QRect id = screen.Label_VIPId()->geometry();
            QCOMPARE(screen.ImageView_Version()->geometry().x(), id.x() + id.width() + 5);
        }
        // The background's scrolling area is 320 by 485 whether or not a badge shows.
        QCOMPARE(screen.bgScrollView()->contentSize(), QSizeF(320, 485));
    }
};

QTEST_MAIN(tst_HomePageViewController)
#include "tst_HomePageViewController.moc"
