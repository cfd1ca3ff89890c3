// The lead lists against the local service: the first page of each list, every filter of the
// bar as it reaches the service and what comes back, paging, replies that arrive after the
// dealer asked for something else, the last-seen lead times, marking leads handled by calling
// and by ignoring (the last page left when that empties the last page), refusals, and stored
// lead types the list cannot start with.
#include "LeadsFixture.h"

#include "core/BusinessTypeBean.h"
#include "core/HttpRequest.h"
#include "core/Session.h"
#include "leads/LeadCells.h"
#include "leads/SJOptionView.h"
#include "leads/SJProvinceViewController.h"
#include "platform/AnalyticsClient.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "screens/CheXingChoice.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ViewTree.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSignalSpy>
#include <QUrlQuery>

// Lets SimFault be a column type in failedPage_data and ignore_data.
Q_DECLARE_METATYPE(sim::SimFault)

namespace {

// Page requests of both lists go to this route; handling changes from calling and "忽略" go to
// kChange.
const QString kList = QStringLiteral("Buycar/GetBusinessList.api");
const QString kChange = QStringLiteral("Buycar/UpdateBusinessState.api");

// Parses the query part of the last request recorded for the route. Returns an empty query if the
// target has none.
QUrlQuery lastQuery(SimHarness *harness, const QString &route)
{
    const sim::SimRecordedRequest request = harness->sim().lastRequest(route);
    return QUrlQuery(QUrl(QString::fromUtf8(request.target)).query(QUrl::FullyEncoded));
}

// Minute precision in a fixed English locale, so the text has the same form as the stored times
// whatever the system locale is.
QString now()
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(Clock::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Whether a stored time is the time of a request made between `before` and now.
bool isRequestTime(const QString &stored, const QString &before)
{
    // With minute precision a request made between `before` and now stores one of these two
    // strings when the minute turns at most once. For example, before is "10:59", the request runs
    // at 10:59:59 and stores "10:59", and now() then says "11:00".
    return stored == before || stored == now();
}

// Called by init() before every test, so any time found afterwards was stored by that test.
void clearLastSeen()
{
    for (const QString &key : BusinessTypeBean::lastSeenKeys())
        UserDefaults::standardUserDefaults().removeObjectForKey(key);
}

// The tests treat an empty result as no time stored.
QString lastSeen(const QString &key)
{
    return UserDefaults::standardUserDefaults().stringForKey(key);
}

// Pulls the list down with the mouse through the window, starting on the placeholder's centre,
// as a finger would; returns what received the press.
QWidget *pullDownOverPlaceholder(SJTableViewController *list)
{
    // A press is sent to whatever widget the window has at the placeholder's centre, just as a
    // real touch would land. The test then checks that this is the table and not the placeholder.
    QWidget *window = list->view()->window();
    ui::View *placeholder = list->noInfoView();
    // Null when no placeholder is shown, or when nothing lies under its centre.
    if (!placeholder)
        return nullptr;
    const QPoint start = placeholder->mapTo(window, placeholder->rect().center());
    QWidget *pressed = window->childAt(start);
    if (!pressed)
        return nullptr;
    // The moves and the release go to the same widget as the press, each point mapped from window
    // coordinates.
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(window, start));
    QPoint at = start;
    // Twenty steps of 10 pixels: a drag of 200 pixels downwards.
    for (int step = 0; step < 20; ++step) {
        at += QPoint(0, 10);
        QTest::mouseMove(pressed, pressed->mapFrom(window, at));
    }
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFrom(window, at));
    return pressed;
}

} // namespace

class tst_LeadLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The service lives for the whole program, so leads that tests add stay for the tests after
    // them.
    void initTestCase() { QVERIFY(LeadsFixture::startService()); }
    void cleanupTestCase() { LeadsFixture::stopService(); }
    // Lead types are stored again before each test because oddLeadTypes overwrites or removes
    // them.
    void init()
    {
        clearLastSeen();
        QVERIFY(LeadsFixture::storeLeadTypes());
    }

    // kind 0 is the personal list and kind 1 the public one; handlingButton says whether the bar's
    // chuliButton shows.
    void firstPages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("handlingButton");

        // The public list starts on the second lead type.
        QTest::newRow("personal") << 0 << "我的商机"
                                  << "1" << true;
        QTest::newRow("public") << 1 << "公共商机"
                                << "2" << false;
    }
    void firstPages()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, type);
        QFETCH(bool, handlingButton);

        LeadsFixture f;
        // openList waits until the first page is in and the loading mask is gone.
        SJTableViewController *list = f.openList(kind);
        QCOMPARE(list->title(), title);
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        // The first request asks for page 1 of pending leads (state "1") of the list's kind and
        // first type, for the signed-in dealer, with every car and place id at "0".
        const QUrlQuery q = lastQuery(f.harness, kList);
        QCOMPARE(q.queryItemValue(QStringLiteral("type")), type);
        QCOMPARE(q.queryItemValue(QStringLiteral("state")), QStringLiteral("1"));
        QCOMPARE(q.queryItemValue(QStringLiteral("sjtype")), QString::number(kind));
        QCOMPARE(q.queryItemValue(QStringLiteral("PageIndex")), QStringLiteral("1"));
        QCOMPARE(q.queryItemValue(QStringLiteral("dvaId")), LeadsFixture::dvaId());
        for (const char *key : {"mbid", "serialId", "carID", "provinceId", "cityId"})
            QCOMPARE(q.queryItemValue(QString::fromLatin1(key)), QStringLiteral("0"));
        // Pending leads on the service for this dealer, kind and type. The list must show the
        // first 20, and the footer the page count rounded up: 26 pending gives 20 rows and 2
        // pages, 0 gives 0 pages.
        int pending = 0;
        for (const QJsonObject &lead : f.hooks().leads(LeadsFixture::dvaId(), kind, type.toInt()))
            pending += lead.value(QStringLiteral("DealStatus")).toString() == QLatin1String("1") ? 1 : 0;
        QCOMPARE(list->leads().size(), qMin(pending, 20));
        QCOMPARE(list->footer()->allPageCount(), (pending + 19) / 20);
        QVERIFY(list->footer());
        for (const BusinessShowBeanPtr &lead : list->leads())
            QCOMPARE(lead->DealStatus(), QStringLiteral("1"));
        QVERIFY(list->ListTableView()->isVisible());
        // The public list hides the chuliButton.
        QCOMPARE(!ui::isHidden(list->optionView()->chuliButton()), handlingButton);
        // The rows are those of the type's layout.
        const int btype = list->optionView()->typeBean()->btypeValue();
        QCOMPARE(list->btype(), btype);
        QVERIFY(list->cellAt(0));
        QCOMPARE(list->cellAt(0)->height(), int(LeadCells::rowHeight(btype)));
    }

    // Each filter of the bar reaches the service as the query says, and every lead that comes
    // back matches it.
    void filters_data()
    {
        // Each row names one filter; "state<n>" picks row n of the handling drop-down.
        QTest::addColumn<QString>("filter");
        QTest::newRow("lead type") << "type";
        QTest::newRow("handling: all") << "state0";
        QTest::newRow("handling: handled") << "state2";
        QTest::newRow("handling: pending") << "state1";
        QTest::newRow("brand") << "brand";
        QTest::newRow("series") << "series";
        QTest::newRow("model") << "model";
        QTest::newRow("province and city") << "city";
        QTest::newRow("any place") << "anyPlace";
        QTest::newRow("any car") << "anyCar";
    }
    void filters()
    {
        QFETCH(QString, filter);
        LeadsFixture f;
        // The personal list, since only it shows the handling drop-down.
        SJTableViewController *list = f.openList(0);
        SJOptionView *bar = list->optionView();
        // Opens the handling drop-down, checks that it is the one open, picks the row, and waits
        // for the reloaded page. A failed check ends only the lambda.
        auto chooseState = [&](int row) {
            bar->chuliButtonPressed();
            QCOMPARE(bar->openDropDown(), SJOptionView::DropDown::States);
            bar->didSelectRow(bar->tableview(), ui::IndexPath(0, row));
            QVERIFY(LeadsFixture::waitIdle(list));
        };
        // A lead of type 1 whose keys the car and place filters use.
        const QList<QJsonObject> typeOne = f.hooks().leads(LeadsFixture::dvaId(), 0, 1);
        QVERIFY(!typeOne.isEmpty());
        QJsonObject sample;
        // Only a lead with a real city serves the place filters. Its mbid, serialId and carID
        // serve the car filters, so every car and place filter matches at least that lead.
        for (const QJsonObject &lead : typeOne) {
            if (lead.value(QStringLiteral("cityId")).toString() != QLatin1String("0")) {
                sample = lead;
                break;
            }
        }
        QVERIFY(!sample.isEmpty());
        auto value = [&](const char *key) { return sample.value(QLatin1String(key)).toString(); };

        // key -> expected value of the query and of every lead
        QHash<QString, QString> expected;
        QString buttonTitle;
        ui::Button *button = nullptr;
        // Row 1 of the type drop-down is expected to be type 2, titled "卖车".
        if (filter == QLatin1String("type")) {
            bar->typeButtonPressed();
            bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 1));
            expected.insert(QStringLiteral("type"), QStringLiteral("2"));
            button = bar->typeButton();
            buttonTitle = QStringLiteral("卖车");
        } else if (filter.startsWith(QLatin1String("state"))) {
            // The last character of the row name is the row, so "state2" picks row 2 and expects
            // state "2".
            const int row = filter.right(1).toInt();
            chooseState(row);
            expected.insert(QStringLiteral("state"), QString::number(row));
            button = bar->chuliButton();
            buttonTitle = SJOptionView::StateTitles.at(row);
        } else {
            chooseState(0); // all handling states, so that older leads count too
            // The ids come from the sample lead. The names are only what the button should show
            // after the choice.
            const auto brand =
                CatalogueBrand::fromMap({{QStringLiteral("bs_Id"), value("mbid").toInt()},
                                         {QStringLiteral("bs_Name"), QStringLiteral("品牌甲")}});
            const auto series =
                CatalogueSeries::fromMap({{QStringLiteral("SerialID"), value("serialId").toInt()},
                                          {QStringLiteral("SerialName"), QStringLiteral("车系乙")}});
            const auto model =
                CatalogueModel::fromMap({{QStringLiteral("car_Id"), value("carID").toInt()},
                                         {QStringLiteral("car_Name"), QStringLiteral("车型丙")}});
            button = bar->chexingButton();
            if (filter == QLatin1String("brand")) {
                bar->chooseCar(CheXingChoice::brand(brand));
                expected.insert(QStringLiteral("mbid"), value("mbid"));
                buttonTitle = QStringLiteral("品牌甲");
            } else if (filter == QLatin1String("series")) {
                bar->chooseCar(CheXingChoice::brandSeries(brand, series));
                expected.insert(QStringLiteral("mbid"), value("mbid"));
                expected.insert(QStringLiteral("serialId"), value("serialId"));
                buttonTitle = QStringLiteral("车系乙");
            } else if (filter == QLatin1String("model")) {
                bar->chooseCar(CheXingChoice::full(brand, series, model));
                expected.insert(QStringLiteral("mbid"), value("mbid"));
                expected.insert(QStringLiteral("serialId"), value("serialId"));
                expected.insert(QStringLiteral("carID"), value("carID"));
                buttonTitle = QStringLiteral("车型丙");
            } else if (filter == QLatin1String("anyCar")) {
                bar->chooseCar(CheXingChoice::full(brand, series, model));
                QVERIFY(LeadsFixture::waitIdle(list));
                bar->chooseCar(CheXingChoice());
                for (const char *key : {"mbid", "serialId", "carID"})
                    expected.insert(QLatin1String(key), QStringLiteral("0"));
                buttonTitle = QStringLiteral("车型");
            } else {
                // The city record comes from the service's store, so the choice carries the same
                // ids and name the picker screens would give.
                const auto city = f.harness->sim().store().cityById(value("cityId"));
                QVERIFY(city.has_value());
                const std::optional<PlaceChoice> place =
                    placeChoiceOf(value("provinceId"), city->toVariantMap());
                button = bar->cityButton();
                bar->choosePlace(place);
                if (filter == QLatin1String("city")) {
                    expected.insert(QStringLiteral("provinceId"), value("provinceId"));
                    expected.insert(QStringLiteral("cityId"), value("cityId"));
                    buttonTitle = city->value(QStringLiteral("city_Name")).toString();
                } else {
                    QVERIFY(LeadsFixture::waitIdle(list));
                    bar->choosePlace(std::nullopt);
                    expected.insert(QStringLiteral("provinceId"), QStringLiteral("0"));
                    expected.insert(QStringLiteral("cityId"), QStringLiteral("0"));
                    buttonTitle = QStringLiteral("城市");
                }
            }
        }
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QCOMPARE(button->currentTitle(), buttonTitle);
        const QUrlQuery q = lastQuery(f.harness, kList);
        // Any filter change starts again at page 1.
        QCOMPARE(q.queryItemValue(QStringLiteral("PageIndex")), QStringLiteral("1"));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(q.queryItemValue(it.key()), it.value());
        QVERIFY(!list->leads().isEmpty());
        // Each shown lead is looked up on the service by its id. The type is compared as a number
        // turned into text, the handling state against DealStatus, and other keys as stored.
        for (const BusinessShowBeanPtr &row : list->leads()) {
            const auto stored = f.hooks().lead(LeadsFixture::dvaId(), row->Bid());
            QVERIFY(stored.has_value());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                if (it.value() == QLatin1String("0"))
                    continue;
                if (it.key() == QLatin1String("state"))
                    QCOMPARE(stored->value(QStringLiteral("DealStatus")).toString(), it.value());
                else if (it.key() == QLatin1String("type"))
                    QCOMPARE(QString::number(stored->value(QStringLiteral("type")).toInt()), it.value());
                else
                    QCOMPARE(stored->value(it.key()).toString(), it.value());
            }
        }
    }

    // Choosing another lead type resets the other filters; choosing the same one asks nothing.
    void anotherTypeResetsFilters()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        SJOptionView *bar = list->optionView();
        // Row 2 of the handling drop-down (handled), so the reset back to pending below is
        // visible.
        bar->chuliButtonPressed();
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 2));
        QVERIFY(LeadsFixture::waitIdle(list));
        // Counted before reselecting the type, to show that the same type sends nothing.
        const int before = f.harness->sim().requestCount(kList);
        bar->typeButtonPressed();
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 0)); // the type already chosen
        QCOMPARE(bar->openDropDown(), SJOptionView::DropDown::None);
        QVERIFY(SimHarness::waitUntilAnswered()); // a page asked for would have come by now
        QCOMPARE(f.harness->sim().requestCount(kList), before);
        bar->typeButtonPressed();
        // Row 3 is expected to be type 4. The handling filter goes back to pending ("1", "待处理"),
        // and the list's row layout follows the new type.
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 3));
        QVERIFY(LeadsFixture::waitIdle(list));
        const QUrlQuery q = lastQuery(f.harness, kList);
        QCOMPARE(q.queryItemValue(QStringLiteral("type")), QStringLiteral("4"));
        QCOMPARE(q.queryItemValue(QStringLiteral("state")), QStringLiteral("1"));
        QCOMPARE(bar->chuliButton()->currentTitle(), QStringLiteral("待处理"));
        QCOMPARE(list->btype(), 4);
        // The same handling state again reloads page 1.
        bar->chuliButtonPressed();
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 1));
        QVERIFY(LeadsFixture::waitIdle(list));
        // One request for the type change and one for reselecting the same handling state.
        QCOMPARE(f.harness->sim().requestCount(kList), before + 2);
    }

    void paging()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        SJOptionView *bar = list->optionView();
        bar->chuliButtonPressed();
        // All handling states, so the type-1 leads fill more than one page: 20 rows on page 1 and
        // 6 on page 2.
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 0)); // all 26 leads of type 1
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->leads().size(), 20);
        QCOMPARE(list->footer()->allPageCount(), 2);
        QCOMPARE(list->footer()->pageNumberButton()->currentTitle(), QStringLiteral("1"));
        // The footer may sit below the visible area, and a tap needs the button in sight.
        PhoneFixture::scrollIntoSight(list->footer()->rightPageButton());
        QVERIFY(PhoneFixture::tap(list->footer()->rightPageButton()));
        QVERIFY(QTest::qWaitFor([&] { return list->pageIndex() == 2; }, LongWaitMs));
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->leads().size(), 6);
        QCOMPARE(lastQuery(f.harness, kList).queryItemValue(QStringLiteral("PageIndex")),
                 QStringLiteral("2"));
        QCOMPARE(list->footer()->pageNumberButton()->currentTitle(), QStringLiteral("2"));
        // The pull asks for page 1 again.
        list->refreshTableView(1);
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageIndex(), 1);
        QCOMPARE(list->leads().size(), 20);
    }

    // A reply to an older request is dropped: the list keeps what the bar now asks for.
    void staleReplyDropped()
    {
        LeadsFixture f;
        // The first page request is held unanswered until releaseHeld(). openList must not wait
        // for a page that cannot come yet.
        f.harness->sim().failNext(kList, sim::SimFault::hold());
        SJTableViewController *list = f.openList(0, false);
        // Waits until the held request has reached the service, so the type change below surely
        // comes after it.
        QVERIFY(QTest::qWaitFor([&] { return f.harness->sim().heldCount() == 1; }, LongWaitMs));
        QSignalSpy dropped(list, &SJTableViewController::staleReplyDropped);
        QSignalSpy loaded(list, &SJTableViewController::pageLoaded);
        SJOptionView *bar = list->optionView();
        bar->typeButtonPressed();
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 1)); // type 2 while type 1 is held
        // Only the type-2 page arrives here; its first argument is the success flag.
        QVERIFY(loaded.wait(LongWaitMs));
        QCOMPARE(loaded.first().first().toBool(), true);
        const QList<BusinessShowBeanPtr> shown = list->leads();
        QVERIFY(!shown.isEmpty());
        f.harness->sim().releaseHeld(); // the older request fails now
        // The late failure is reported as dropped, and it neither loads a page, nor changes the
        // shown rows, nor brings up the placeholder.
        QVERIFY(dropped.wait(LongWaitMs));
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QVERIFY(list->ListTableView()->isVisible());
        QCOMPARE(list->leads(), shown);
        QVERIFY(!list->noInfoView());
    }

    // Three ways a page can fail: an HTTP error, a refusal carrying a message, and a body that is
    // not JSON.
    void failedPage_data()
    {
        QTest::addColumn<sim::SimFault>("fault");
        QTest::newRow("HTTP 500") << sim::SimFault::html500();
        QTest::newRow("refusal") << sim::SimFault::refusal(QStringLiteral("商机服务未开通"));
        QTest::newRow("not JSON") << sim::SimFault::notJson();
    }
    // A failed page shows the network placeholder and stores no last-seen time.
    void failedPage()
    {
        QFETCH(sim::SimFault, fault);
        LeadsFixture f;
        f.harness->sim().failNext(kList, fault);
        SJTableViewController *list = f.openList(0);
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Failed);
        // The table stays, empty, under the placeholder (its pull-to-refresh loads again).
        QVERIFY(list->ListTableView()->isVisible());
        QCOMPARE(list->ListTableView()->numberOfRows(0), 0);
        QVERIFY(list->noInfoView());
        // BUYCARTime is the key the personal list's first lead type writes (see lastSeenTimes); a
        // failed page leaves it unset.
        QVERIFY(lastSeen(QStringLiteral("BUYCARTime")).isEmpty());
        // A filter change brings a page again.
        SJOptionView *bar = list->optionView();
        bar->chuliButtonPressed();
        // Row 1 (pending) sends a fresh page request, which succeeds because only the first
        // request failed.
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 1));
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QVERIFY(list->ListTableView()->isVisible());
    }

    // Last-seen times move only after a successful page of the personal list: to the first
    // lead's time on page 1, else to the time of the request.
    void lastSeenTimes()
    {
        LeadsFixture f;
        // The public list never moves them.
        SJTableViewController *publicList = f.openList(1);
        QCOMPARE(publicList->pageState(), SJTableViewController::PageState::Shown);
        QVERIFY(!publicList->leads().isEmpty());
        for (const QString &key : BusinessTypeBean::lastSeenKeys())
            QVERIFY2(lastSeen(key).isEmpty(), qPrintable(key));

        // Page 1 of the personal list: the first lead's time.
        SJTableViewController *list = f.openList(0);
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QCOMPARE(lastSeen(QStringLiteral("BUYCARTime")), list->leads().first()->Time());
        // The bar's newSJImageView exists exactly when the bar holds more than one lead type.
        QCOMPARE(list->optionView()->newSJImageView() != nullptr,
                 list->optionView()->SJTypeArray().size() > 1);

        // Page 2: the time of the request.
        SJOptionView *bar = list->optionView();
        bar->chuliButtonPressed();
        // All handling states, so that a page 2 exists.
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 0));
        QVERIFY(LeadsFixture::waitIdle(list));
        // Removed so that a value found afterwards was written by the page-2 reply.
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("BUYCARTime"));
        // Taken before the request, for isRequestTime.
        const QString before = now();
        list->pageChangeTo(2);
        QVERIFY(LeadsFixture::waitIdle(list));
        QVERIFY2(isRequestTime(lastSeen(QStringLiteral("BUYCARTime")), before),
                 qPrintable(lastSeen(QStringLiteral("BUYCARTime"))));

        // A failed page 2 leaves the time as it was.
        UserDefaults::standardUserDefaults().setString(QStringLiteral("2001-01-02 00:00"),
                                                       QStringLiteral("BUYCARTime"));
        f.harness->sim().failNext(kList, sim::SimFault::html500());
        list->pageChangeTo(2);
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Failed);
        QCOMPARE(lastSeen(QStringLiteral("BUYCARTime")), QStringLiteral("2001-01-02 00:00"));

        // An empty page 1: the time of the request.
        const auto brand = CatalogueBrand::fromMap(
            {{QStringLiteral("bs_Id"), 999999}, {QStringLiteral("bs_Name"), QStringLiteral("无")}});
        const QString before2 = now();
        bar->chooseCar(CheXingChoice::brand(brand));
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Empty);
        QVERIFY(list->noInfoView());
        QVERIFY(list->ListTableView()->isVisible());
        QVERIFY(isRequestTime(lastSeen(QStringLiteral("BUYCARTime")), before2));
    }

    // A reply the list drops (the dealer asked for another lead type before it came) moves no
    // last-seen time; the page the list shows does.
    void staleReplyMovesNoLastSeenTime()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        // Cleared after the first page, so any time found later comes from the replies below.
        clearLastSeen();
        QSignalSpy dropped(list, &SJTableViewController::staleReplyDropped);
        QSignalSpy loaded(list, &SJTableViewController::pageLoaded);
        // Page 1 of type 1 again, then type 2 before that reply can come (same turn).
        list->refreshTableView(1);
        SJOptionView *bar = list->optionView();
        bar->typeButtonPressed();
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 1));
        QVERIFY(QTest::qWaitFor([&] { return dropped.size() == 1 && loaded.size() == 1; }, LongWaitMs));
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QCOMPARE(list->optionView()->typeBean()->bidValue(), 2);
        // The stale type-1 reply stores nothing, while the type-2 page stores the time of its
        // first lead under SellCarTime.
        QVERIFY(lastSeen(QStringLiteral("BUYCARTime")).isEmpty());
        QCOMPARE(lastSeen(QStringLiteral("SellCarTime")), list->leads().first()->Time());
    }

    // After a failed or an empty page the table stays under the placeholder: a pull through
    // the window, starting on the placeholder, loads page 1 again, and the paging footer stays
    // where there are pages to go to.
    void retryAfterFailedOrEmptyPage_data()
    {
        QTest::addColumn<int>("kind");
        // "failed 2" needs a second page, "failed 1" fails a reload of page 1, and "empty" narrows
        // to a brand that no lead has.
        QTest::addColumn<QString>("page"); // "failed 1", "failed 2" or "empty"

        QTest::newRow("personal, failed page 2") << 0 << "failed 2";
        QTest::newRow("public, failed page 1") << 1 << "failed 1";
        QTest::newRow("personal, empty") << 0 << "empty";
        QTest::newRow("public, empty") << 1 << "empty";
    }
    void retryAfterFailedOrEmptyPage()
    {
        QFETCH(int, kind);
        QFETCH(QString, page);
        const bool fails = page != QLatin1String("empty");

        LeadsFixture f;
        SJTableViewController *list = f.openList(kind);
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        if (page == QLatin1String("failed 2")) {
            // Every handling state: more than one page.
            SJOptionView *bar = list->optionView();
            bar->chuliButtonPressed();
            bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 0));
            QVERIFY(LeadsFixture::waitIdle(list));
            QVERIFY(list->footer()->allPageCount() > 1);
            f.harness->sim().failNext(kList, sim::SimFault::html500());
            list->pageChangeTo(2);
        } else if (fails) {
            f.harness->sim().failNext(kList, sim::SimFault::html500());
            list->refreshTableView(1);
        } else {
            list->optionView()->chooseCar(CheXingChoice::brand(CatalogueBrand::fromMap(
                {{QStringLiteral("bs_Id"), 999999}, {QStringLiteral("bs_Name"), QStringLiteral("无")}})));
        }
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageState(),
                 fails ? SJTableViewController::PageState::Failed : SJTableViewController::PageState::Empty);
        QVERIFY(list->noInfoView());
        QVERIFY(list->ListTableView()->isVisible());
        QVERIFY(list->footer());
        // The footer shows with the table when there are pages to go to.
        QCOMPARE(list->footer()->isVisible(), list->footer()->allPageCount() > 1);
        if (page == QLatin1String("failed 2"))
            QVERIFY(list->footer()->isVisible());
        QCOMPARE(list->ListTableView()->numberOfRows(0), 0);

        // Counted just before the pull, so exactly one page request must follow it.
        const int before = f.harness->sim().requestCount(kList);
        QSignalSpy loaded(list, &SJTableViewController::pageLoaded);
        QWidget *pressed = pullDownOverPlaceholder(list);
        QVERIFY(pressed);
        // The press must reach the table or a widget inside it; the class name of what got it is
        // printed on failure.
        QVERIFY2(pressed == list->ListTableView() || list->ListTableView()->isAncestorOf(pressed),
                 pressed->metaObject()->className());
        QVERIFY(loaded.wait(LongWaitMs));
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(f.harness->sim().requestCount(kList), before + 1);
        const QUrlQuery q = lastQuery(f.harness, kList);
        // A pull always asks for page 1, even after a failed page 2.
        QCOMPARE(q.queryItemValue(QStringLiteral("PageIndex")), QStringLiteral("1"));
        // After a failure the retry succeeds, since only one request was failed. After an empty
        // page the brand filter is kept, so the page stays empty.
        if (fails) {
            QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
            QVERIFY(!list->noInfoView());
            QVERIFY(!list->leads().isEmpty());
        } else {
            QCOMPARE(q.queryItemValue(QStringLiteral("mbid")), QStringLiteral("999999"));
            QCOMPARE(list->pageState(), SJTableViewController::PageState::Empty);
        }
    }

    // Calling from a row marks the lead handled once the call was placed, and reloads the page.
    void callingMarksHandled_data()
    {
        // state "1" is pending and "4" and "5" are the expired and lost leads the row names refer
        // to. dialler is what the opener handler answers. changed says whether a handling change
        // must be sent.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("state"); // of the lead called
        QTest::addColumn<bool>("dialler");
        QTest::addColumn<bool>("changed");

        QTest::newRow("personal pending") << 0 << "1" << true << true;
        QTest::newRow("personal pending, dialler refuses") << 0 << "1" << false << false;
        QTest::newRow("public pending") << 1 << "1" << true << true;
        QTest::newRow("public expired") << 1 << "4" << true << false;
        QTest::newRow("public lost") << 1 << "5" << true << false;
        QTest::newRow("personal expired") << 0 << "4" << true << false;
    }
    void callingMarksHandled()
    {
        QFETCH(int, kind);
        QFETCH(QString, state);
        QFETCH(bool, dialler);
        QFETCH(bool, changed);

        LeadsFixture f;
        // When `dialler` is false the opener refuses, which must leave the lead untouched.
        LeadsFixture::acceptCalls(dialler);
        // A fresh lead of the list's first type, newest of all.
        const int type = kind == 0 ? 1 : 2;
        // Timed a minute after the service's clock, so the lead is the newest one and lands on
        // page 1.
        const QString bid =
            f.hooks().addLead(LeadsFixture::dvaId(), type, kind, f.harness->sim().store().now().addSecs(60),
                              QStringLiteral("测试商机"), state);
        SJTableViewController *list = f.openList(kind);
        // Only the personal list has the handling drop-down. Its row 0 lists every state, so a
        // lead that is not pending still shows.
        if (state != QLatin1String("1")) {
            SJOptionView *bar = list->optionView();
            if (kind == 0) {
                bar->chuliButtonPressed();
                bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 0));
                QVERIFY(LeadsFixture::waitIdle(list));
            }
        }
        // The index of the row holding the added lead, or -1 when it is not on the page.
        int row = -1;
        for (int i = 0; i < list->leads().size(); ++i) {
            if (list->leads().at(i)->Bid() == bid)
                row = i;
        }
        // The public list asks for pending leads only, so an expired or lost lead never appears
        // there. The row is built by hand instead, with the list's layout; the unique_ptr owns it
        // because it has no parent.
        if (kind == 1 && state != QLatin1String("1")) {
            // The public list asks for pending leads only: build the row as the list does.
            QCOMPARE(row, -1);
            std::unique_ptr<SJTableViewCell> cell(LeadCells::create(list->btype()));
            auto lead = BusinessShowBeanPtr::create();
            lead->setBid(bid);
            lead->setPhone(QStringLiteral("13800000000"));
            lead->setDealStatus(state);
            cell->setBean(lead);
            QVERIFY(!cell->Btn_Phone()->canCallPhone());
            QCOMPARE(cell->phoneButtonPressed(), SJTableViewCell::CallOutcome::NotAllowed);
            QVERIFY(UrlOpener::openedUrls().isEmpty());
            return;
        }
        QVERIFY(row >= 0);
        // Scrolled to the top so that cellAt finds a live cell for the row.
        list->ListTableView()->scrollToRow(ui::IndexPath(0, row), ui::TableView::PositionTop, false);
        SJTableViewCell *cell = list->cellAt(row);
        QVERIFY(cell);
        const int changesBefore = f.harness->sim().requestCount(kChange);
        const int pagesBefore = f.harness->sim().requestCount(kList);
        QSignalSpy finished(list, &SJTableViewController::leadChangeFinished);
        QVERIFY(PhoneFixture::tap(cell->Btn_Phone()));
        // A refused call or a lead that is not pending sends no change, and the lead keeps its
        // state on the service.
        if (!changed) {
            QVERIFY(SimHarness::waitUntilAnswered()); // a change sent would have come by now
            QCOMPARE(f.harness->sim().requestCount(kChange), changesBefore);
            QCOMPARE(
                f.hooks().lead(LeadsFixture::dvaId(), bid)->value(QStringLiteral("DealStatus")).toString(),
                state);
            return;
        }
        QCOMPARE(UrlOpener::openedUrls().size(), 1);
        QVERIFY(finished.wait(LongWaitMs));
        // The signal carries a success flag and the message the service returned.
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("操作成功"));
        const QUrlQuery q = lastQuery(f.harness, kChange);
        // A call is sent as operateType "3" with the lead's id, the list's kind and the lead's
        // type.
        QCOMPARE(q.queryItemValue(QStringLiteral("operateType")), QStringLiteral("3"));
        QCOMPARE(q.queryItemValue(QStringLiteral("id")), bid);
        QCOMPARE(q.queryItemValue(QStringLiteral("sjtype")), QString::number(kind));
        QCOMPARE(q.queryItemValue(QStringLiteral("type")), QString::number(type));
        QCOMPARE(f.hooks().lead(LeadsFixture::dvaId(), bid)->value(QStringLiteral("DealStatus")).toString(),
                 QStringLiteral("2"));
        QVERIFY(LeadsFixture::waitIdle(list));
        // The page is reloaded once. The list asks for pending leads, so the handled lead is gone.
        QCOMPARE(f.harness->sim().requestCount(kList), pagesBefore + 1);
        for (const BusinessShowBeanPtr &lead : list->leads())
            QVERIFY(lead->Bid() != bid); // no longer pending
    }

    // The number a lead's customer gave, as the call in "我的商机" reads it: the address the
    // dialler gets (the lead then handled), and a text that holds no phone number refused with
    // the lead left pending (no call counted, nothing sent).
    void callingReadsTheNumber_data()
    {
        // Worked cases: "0755-82345678-801" drops the separators and the extension to give
        // "tel:075582345678"; "86 138 0013 8000" gains a plus sign, "tel:+8613800138000". An empty
        // expected address means refused.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("opened"); // empty: refused

        QTest::newRow("two numbers") << "13800138000 13900139000"
                                     << "tel:13800138000";
        QTest::newRow("extension") << "0755-82345678-801"
                                   << "tel:075582345678";
        QTest::newRow("full-width digits") << QStringLiteral("１３８００１３８０００") << "tel:13800138000";
        // Twenty-two digits with no separator hold no number of the right length, so the call is
        // refused.
        QTest::newRow("digits run together") << "1380013800013900139000"
                                             << "";
        QTest::newRow("more digits after a number") << "13800138000 1390013"
                                                    << "tel:13800138000";
        QTest::newRow("a number and a name") << "13800138000 张先生"
                                             << "tel:13800138000";
        QTest::newRow("country code without plus") << "86 138 0013 8000"
                                                   << "tel:+8613800138000";
        // The "(0)" after the country code is dropped: "+86 (0)10 6234 5678" gives
        // "tel:+861062345678".
        QTest::newRow("trunk zero after the country code") << "+86 (0)10 6234 5678"
                                                           << "tel:+861062345678";
        QTest::newRow("extension after a comma") << "0755-82345678, ext. 801"
                                                 << "tel:075582345678";
        QTest::newRow("a number and a remark") << "13800138000（微信同号）"
                                               << "tel:13800138000";
        QTest::newRow("only a name") << "张先生"
                                     << "";
        // Only a complete number is dialled; a text without one is refused.
        QTest::newRow("mobile one digit short") << "1380013800"
                                                << "";
        QTest::newRow("mobile one digit long") << "138001380001"
                                               << "";
        QTest::newRow("landline one digit short") << "0755823456"
                                                  << "";
        QTest::newRow("one digit") << "0"
                                   << "";
        QTest::newRow("an index, then the number") << "1、13800138000"
                                                   << "tel:13800138000";
        QTest::newRow("a time, then the number") << "8点后联系 13800138000"
                                                 << "tel:13800138000";
        QTest::newRow("hours, then a service line") << "24小时热线 400-810-8888"
                                                    << "tel:4008108888";
        // The ten-digit run before the slash is skipped, and the complete mobile number after it
        // is dialled.
        QTest::newRow("a number one digit short, then a mobile") << "1380013800/13900139000"
                                                                 << "tel:13900139000";
        QTest::newRow("Tel before the number") << "Tel13800138000"
                                               << "tel:13800138000";
        // A price, a date or a time is no number: the number after it is dialled, and a text of
        // nothing else is refused. A short number is dialled only as all the text says.
        QTest::newRow("a price, then the number") << "12.5万 13800138000"
                                                  << "tel:13800138000";
        QTest::newRow("a date, then the number") << "2024-12-16 13800138000"
                                                 << "tel:13800138000";
        QTest::newRow("a decimal, then the number") << "11.9 13800138000"
                                                    << "tel:13800138000";
        QTest::newRow("only a decimal") << "12.5"
                                        << "";
        QTest::newRow("only a date") << "2024-12-16"
                                     << "";
        QTest::newRow("only opening hours") << "8.30-17.30"
                                            << "";
        // A short number is dialled only when it is the whole text. "110/120" holds two of them
        // and is refused.
        QTest::newRow("an emergency number") << "110"
                                             << "tel:110";
        QTest::newRow("two short numbers") << "110/120"
                                           << "";
        // The number dialled is one that was written, never one rewritten from its digits.
        QTest::newRow("a local line whose first digits are an area code") << "2395-1234"
                                                                          << "tel:23951234";
        QTest::newRow("a day of a month, then a mobile") << "12-16 15987654321"
                                                         << "tel:15987654321";
        QTest::newRow("a QQ number, then a mobile") << "QQ 2851234567 手机 18611112222"
                                                    << "tel:18611112222";
        QTest::newRow("ext is no keypad digits") << "234 5678 ext. 801"
                                                 << "tel:2345678";
        QTest::newRow("only a QQ number") << "QQ 2851234567"
                                          << "";
        // Text beside a number never makes another number.
        QTest::newRow("a remark's digits, then a local line") << "尾号5678 8234 5678"
                                                              << "";
        QTest::newRow("a remark's digits, then a landline") << "尾号5678 0571-87654321"
                                                            << "tel:057187654321";
        QTest::newRow("an area code in brackets") << "王先生 【0571】87654321"
                                                  << "tel:057187654321";
        QTest::newRow("分机 before a service line") << "分机400-699-8888"
                                                    << "";
        QTest::newRow("the trunk zero after +86") << "+86-0571-87654321"
                                                  << "tel:+8657187654321";
    }
    void callingReadsTheNumber()
    {
        QFETCH(QString, phone);
        QFETCH(QString, opened);

        LeadsFixture f;
        // The opener accepts, so only the reading of the number decides whether a call happens.
        LeadsFixture::acceptCalls();
        // Cleared so that the CallEvent checks see only this tap.
        AnalyticsClient::instance()->clearEvents();
        const QString bid =
            f.hooks().addLead(LeadsFixture::dvaId(), 1, 0, f.harness->sim().store().now().addSecs(60),
                              QStringLiteral("测试商机"));
        f.hooks().setLeadPhone(LeadsFixture::dvaId(), bid, phone);
        SJTableViewController *list = f.openList(0);
        QCOMPARE(list->title(), QStringLiteral("我的商机"));
        int row = -1;
        for (int i = 0; i < list->leads().size(); ++i) {
            if (list->leads().at(i)->Bid() == bid)
                row = i;
        }
        QVERIFY(row >= 0);
        QCOMPARE(list->leads().at(row)->Phone(), phone);
        list->ListTableView()->scrollToRow(ui::IndexPath(0, row), ui::TableView::PositionTop, false);
        SJTableViewCell *cell = list->cellAt(row);
        QVERIFY(cell);
        const int changesBefore = f.harness->sim().requestCount(kChange);
        QSignalSpy finished(list, &SJTableViewController::leadChangeFinished);
        QVERIFY(PhoneFixture::tap(cell->Btn_Phone()));

        if (!opened.isEmpty()) {
            // Exactly one address, the expected one, was handed to the opener.
            QCOMPARE(UrlOpener::openedUrls(), QList<QUrl>{QUrl(opened)});
            QVERIFY(AnalyticsClient::instance()->events().contains(SJTableViewCell::CallEvent));
            QVERIFY(finished.wait(LongWaitMs));
            QCOMPARE(finished.first().at(0).toBool(), true);
            QCOMPARE(
                f.hooks().lead(LeadsFixture::dvaId(), bid)->value(QStringLiteral("DealStatus")).toString(),
                QStringLiteral("2"));
            return;
        }
        // A refused number opens nothing, shows BadNumberText as a toast and records no call
        // event.
        QVERIFY(UrlOpener::openedUrls().isEmpty());
        QVERIFY2(ToastRecord::texts().contains(SJTableViewCell::BadNumberText),
                 qPrintable(ToastRecord::texts().join(QLatin1Char('|'))));
        QVERIFY(!AnalyticsClient::instance()->events().contains(SJTableViewCell::CallEvent));
        // The page again: the lead is still pending, on the service and in the list.
        list->refreshTableView(1);
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QVERIFY(finished.isEmpty());
        QCOMPARE(f.harness->sim().requestCount(kChange), changesBefore);
        QCOMPARE(f.hooks().lead(LeadsFixture::dvaId(), bid)->value(QStringLiteral("DealStatus")).toString(),
                 QStringLiteral("1"));
        bool listed = false;
        for (const BusinessShowBeanPtr &lead : list->leads())
            listed |= lead->Bid() == bid && lead->DealStatus() == QLatin1String("1");
        QVERIFY(listed);
    }

    // Which rows can be swiped open to "忽略".
    void swipe_data()
    {
        // typeRow picks the lead type in the bar's drop-down, and a stateRow of -1 leaves the
        // handling filter at its default.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("typeRow"); // in the bar's drop-down
        QTest::addColumn<int>("stateRow"); // handling drop-down row, -1 none
        QTest::addColumn<bool>("pendingSwipes");

        // Expected from the layouts: layout 1 rows never swipe, layout 2 pending rows do, and
        // public rows never do.
        QTest::newRow("personal, layout 1") << 0 << 0 << 0 << false;
        QTest::newRow("personal, layout 2") << 0 << 1 << 0 << true;
        QTest::newRow("public") << 1 << 0 << -1 << false;
    }
    void swipe()
    {
        QFETCH(int, kind);
        QFETCH(int, typeRow);
        QFETCH(int, stateRow);
        QFETCH(bool, pendingSwipes);

        LeadsFixture f;
        SJTableViewController *list = f.openList(kind);
        SJOptionView *bar = list->optionView();
        if (typeRow != 0) {
            bar->typeButtonPressed();
            bar->didSelectRow(bar->tableview(), ui::IndexPath(0, typeRow));
            QVERIFY(LeadsFixture::waitIdle(list));
        }
        if (stateRow >= 0) {
            bar->chuliButtonPressed();
            bar->didSelectRow(bar->tableview(), ui::IndexPath(0, stateRow));
            QVERIFY(LeadsFixture::waitIdle(list));
        }
        // With every handling state shown both kinds of row must occur, so each branch of the
        // check is exercised.
        bool sawPending = false, sawOther = false;
        for (int i = 0; i < list->leads().size(); ++i) {
            const bool pending = list->leads().at(i)->DealStatus() == QLatin1String("1");
            (pending ? sawPending : sawOther) = true;
            // A row can be swiped only when it is pending and its layout allows it.
            QCOMPARE(list->canEditRow(list->ListTableView(), ui::IndexPath(0, i)), pending && pendingSwipes);
        }
        QVERIFY(sawPending);
        if (stateRow == 0)
            QVERIFY(sawOther);
        // The confirmation title is checked on row 0 alone.
        QCOMPARE(list->titleForDeleteConfirmation(list->ListTableView(), ui::IndexPath(0, 0)),
                 QStringLiteral("忽略"));
    }

    // "忽略" on a swiped row marks the lead handled and reloads; a refusal reloads nothing.
    void ignore_data()
    {
        // useFault false leaves the change answered normally; the default SimFault in that row is
        // then not used. message is what the finished signal and the toast must carry.
        QTest::addColumn<sim::SimFault>("fault");
        QTest::addColumn<bool>("useFault");
        QTest::addColumn<QString>("message");

        QTest::newRow("done") << sim::SimFault() << false << "操作成功";
        QTest::newRow("refused") << sim::SimFault::refusal(QStringLiteral("商机已被处理")) << true
                                 << "商机已被处理";
        // An HTTP error and a lost answer both give ResultUnknownText, since the outcome on the
        // service cannot be told from the reply.
        QTest::newRow("HTTP 500") << sim::SimFault::html500() << true << HttpRequest::ResultUnknownText;
        QTest::newRow("handled, then the answer lost")
            << sim::SimFault::actThenReply(502, QByteArrayLiteral("<html>Bad Gateway</html>"), "text/html")
            << true << HttpRequest::ResultUnknownText;
    }
    void ignore()
    {
        QFETCH(sim::SimFault, fault);
        QFETCH(bool, useFault);
        QFETCH(QString, message);

        LeadsFixture f;
        // Type 2 is the bar's second type (row 1 below), and the lead is the newest, so it is row
        // 0 of that page.
        const QString bid =
            f.hooks().addLead(LeadsFixture::dvaId(), 2, 0, f.harness->sim().store().now().addSecs(60),
                              QStringLiteral("忽略测试"));
        SJTableViewController *list = f.openList(0);
        SJOptionView *bar = list->optionView();
        bar->typeButtonPressed();
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, 1));
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->leads().first()->Bid(), bid);
        // Set after the page has loaded, so that only the change request is affected.
        if (useFault)
            f.harness->sim().failNext(kChange, fault);
        const int pagesBefore = f.harness->sim().requestCount(kList);
        // Opens row 0's "忽略" confirmation and taps it, as a swipe would.
        QVERIFY(list->ListTableView()->showDeleteConfirmation(ui::IndexPath(0, 0)));
        QSignalSpy finished(list, &SJTableViewController::leadChangeFinished);
        QVERIFY(PhoneFixture::tap(list->ListTableView()->deleteConfirmationButton()));
        QVERIFY(finished.wait(LongWaitMs));
        QCOMPARE(finished.first().at(1).toString(), message);
        QVERIFY(ToastRecord::texts().contains(message));
        QVERIFY(LeadsFixture::waitIdle(list));
        // A change whose result is unknown loads the page again, as a done one does: the list
        // shows what the service holds.
        const bool unknown = message == HttpRequest::ResultUnknownText;
        // A refusal reloads nothing. A done or unknown change reloads once: the refused row
        // expects pagesBefore + 0, while HTTP 500 and the lost answer expect + 1.
        QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().requestCount(kList),
                                  pagesBefore + (useFault && !unknown ? 0 : 1), LongWaitMs);
        QVERIFY(LeadsFixture::waitIdle(list));
        // The service changed the lead only when no fault was set or the fault's kind is
        // ActThenBody.
        const bool acted = !useFault || fault.kind == sim::SimFault::ActThenBody;
        QCOMPARE(f.hooks().lead(LeadsFixture::dvaId(), bid)->value(QStringLiteral("DealStatus")).toString(),
                 acted ? QStringLiteral("2") : QStringLiteral("1"));
        // A lead still pending stays in the pending list after the reload, and a handled one is
        // gone.
        const bool shown = std::any_of(list->leads().cbegin(), list->leads().cend(),
                                       [&](const auto &lead) { return lead->Bid() == bid; });
        QCOMPARE(shown, !acted);
    }

    // Stored lead types the list cannot start with, and layouts it does not know.
    void oddLeadTypes_data()
    {
        // types is stored as the lead-type list before the fixture is built. requests says whether
        // a first page is asked for, and rowClass is the class name the first row must have.
        QTest::addColumn<QByteArray>("types"); // JSON; "absent" removes the stored list
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("requests");
        QTest::addColumn<QString>("rowClass");

        QTest::newRow("absent, personal") << QByteArray("absent") << 0 << false << "";
        QTest::newRow("empty, personal") << QByteArray("[]") << 0 << false << "";
        QTest::newRow("empty, public") << QByteArray("[]") << 1 << false << "";
        // The public list starts on the second type (see firstPages), so a single type leaves it
        // nothing to start with.
        QTest::newRow("one type, public")
            << QByteArray(R"([{"BId":1,"BName":"买车","BType":1}])") << 1 << false << "";
        QTest::newRow("one type, personal")
            << QByteArray(R"([{"BId":1,"BName":"买车","BType":1}])") << 0 << true << "PurchaseCell";
        // An unknown layout number, 0 or a missing one gives PlainLeadCell rows.
        QTest::newRow("layout 9") << QByteArray(R"([{"BId":1,"BName":"买车","BType":9}])") << 0 << true
                                  << "PlainLeadCell";
        QTest::newRow("layout 0") << QByteArray(R"([{"BId":1,"BName":"买车","BType":0}])") << 0 << true
                                  << "PlainLeadCell";
        QTest::newRow("no layout") << QByteArray(R"([{"BId":1,"BName":"买车"}])") << 0 << true
                                   << "PlainLeadCell";
        // An array with no records in it counts as no lead type at all.
        QTest::newRow("not records") << QByteArray(R"([1,"x",null])") << 0 << false << "";
        QTest::newRow("public, layout 9")
            << QByteArray(R"([{"BId":1,"BName":"买车","BType":1},{"BId":2,"BName":"卖车","BType":9}])") << 1
            << true << "PlainLeadCell";
    }
    void oddLeadTypes()
    {
        QFETCH(QByteArray, types);
        QFETCH(int, kind);
        QFETCH(bool, requests);
        QFETCH(QString, rowClass);

        // "absent" removes the stored key; any other value is parsed and stored as the lead-type
        // list.
        if (types == "absent")
            UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("BusinessTypes"));
        else
            Session::setBusinessTypes(QJsonDocument::fromJson(types).array());
        LeadsFixture f;
        const int before = f.harness->sim().requestCount(kList);
        SJTableViewController *list = f.openList(kind);
        // Counted over opening the list: one page request, or none when no type can be started
        // with.
        QCOMPARE(f.harness->sim().requestCount(kList), before + (requests ? 1 : 0));
        if (!requests) {
            // The list shows the placeholder instead of the table and disables the type button.
            QCOMPARE(list->pageState(), SJTableViewController::PageState::NoLeadType);
            QVERIFY(list->noInfoView());
            QVERIFY(!list->ListTableView()->isVisible());
            QVERIFY(!list->optionView()->typeButton()->isEnabled());
            // The bar's controls ask for nothing either.
            list->refreshTableView(1);
            list->optionView()->typeButtonPressed();
            QCOMPARE(list->optionView()->openDropDown(), SJOptionView::DropDown::Types);
            QCOMPARE(list->optionView()->tableview()->numberOfRows(0), 0);
            QCOMPARE(f.harness->sim().requestCount(kList), before);
            return;
        }
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QVERIFY(list->cellAt(0));
        // The first row's class tells which layout the list chose for the stored type.
        QCOMPARE(QString::fromLatin1(list->cellAt(0)->metaObject()->className()), rowClass);
        QCOMPARE(list->cellAt(0)->height(), int(LeadCells::rowHeight(list->btype())));
    }

    // The pending leads fill their last page with one: calling it marks it handled, and the
    // emptied page gives way to the last page left, with its leads and footer. (Last: it adds
    // leads to the shared service.)
    void callingTheOnlyLeadOfTheLastPageShowsTheLastPageLeft()
    {
        LeadsFixture f;
        LeadsFixture::acceptCalls(true);
        // Counts the pending type-1 leads of the personal list on the service.
        auto pending = [&f] {
            int n = 0;
            for (const QJsonObject &lead : f.hooks().leads(LeadsFixture::dvaId(), 0, 1))
                n += lead.value(QStringLiteral("DealStatus")).toString() == QLatin1String("1");
            return n;
        };
        // Adds leads until there are at least 21 pending and one more than a multiple of 20. For
        // example, 26 pending grows to 41, so pages is 41 / 20 + 1 = 3 and the last page holds one
        // lead.
        while (pending() < 21 || pending() % 20 != 1)
            f.hooks().addLead(LeadsFixture::dvaId(), 1, 0, f.harness->sim().store().now().addSecs(60),
                              QStringLiteral("待处理商机"));
        const int pages = pending() / 20 + 1;

        SJTableViewController *list = f.openList(0);
        QCOMPARE(list->leads().size(), 20);
        QCOMPARE(list->footer()->allPageCount(), pages);
        // Steps forward one page at a time through the footer until the last page is shown.
        while (list->pageIndex() < pages) {
            const int next = list->pageIndex() + 1;
            PhoneFixture::scrollIntoSight(list->footer()->rightPageButton());
            QVERIFY(PhoneFixture::tap(list->footer()->rightPageButton()));
            QVERIFY(QTest::qWaitFor([&] { return list->pageIndex() == next; }, LongWaitMs));
            QVERIFY(LeadsFixture::waitIdle(list));
        }
        QCOMPARE(list->leads().size(), 1);
        const QString bid = list->leads().first()->Bid();

        QSignalSpy finished(list, &SJTableViewController::leadChangeFinished);
        SJTableViewCell *cell = list->cellAt(0);
        QVERIFY(cell);
        // Calling handles the lead, and the opener accepts because of acceptCalls(true).
        QVERIFY(PhoneFixture::tap(cell->Btn_Phone()));
        QVERIFY(finished.wait(LongWaitMs));
        QCOMPARE(finished.first().at(0).toBool(), true);
        // The emptied last page is replaced by the page before it, which is full with 20 leads;
        // the request and the footer both show that page number.
        QVERIFY(QTest::qWaitFor([&] { return list->pageIndex() == pages - 1; }, LongWaitMs));
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(f.hooks().lead(LeadsFixture::dvaId(), bid)->value(QStringLiteral("DealStatus")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Shown);
        QCOMPARE(list->leads().size(), 20);
        QCOMPARE(lastQuery(f.harness, kList).queryItemValue(QStringLiteral("PageIndex")),
                 QString::number(pages - 1));
        QCOMPARE(list->footer()->pageNumberButton()->currentTitle(), QString::number(pages - 1));
    }
};

// The service started in initTestCase is shared by every slot of this program.
QTEST_MAIN(tst_LeadLists)
#include "tst_LeadLists.moc"
