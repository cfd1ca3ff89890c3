// The filter bar's pickers through their real screens against the local service: the place
// screens ("不限" at each level, a city, loading the city list once when none is stored) and
// the car screens in their lead-filter form ("全部" at each level, lead type "100" ending at the
// series), each answer reaching the bar's query and every picker screen gone afterwards.
#include "LeadsFixture.h"

#include "core/Session.h"
#include "leads/SJOptionView.h"
#include "leads/SJProvinceViewController.h"
#include "platform/UserDefaults.h"
#include "screens/CataloguePicker.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ViewTree.h"

namespace {

// A filter bar placed on the fixture's home screen, so picker screens pushed from it return to a
// stack of depth 1. `changes` counts the bar's change callbacks; each test expects exactly one
// after a full walk through the pickers.
struct BarOnList
{
    // The bar is 320 by 40 at the top of the home view. The query's type is overwritten only when
    // `type` is non-empty, so the default argument leaves whatever lead type the bar starts with;
    // cars() passes "100" to reach the series-only form.
    explicit BarOnList(LeadsFixture &f, const QString &type = QString())
    {
        bar = new SJOptionView(QRectF(0, 0, 320, 40), f.home);
        bar->OptionInfoChange([this] { ++changes; });
        bar->setSJType(0);
        if (!type.isEmpty())
            bar->repBean().setType(type);
        ui::addSubview(f.home->view(), bar);
    }
    SJOptionView *bar = nullptr;
    int changes = 0;
};

// Waits for two things in turn, each for up to LongWaitMs: the stack reaching `depth` controllers,
// then the top one being visible. For example, depth 2 is the home screen plus the first picker.
// Returns false if either wait times out.
bool settle(ui::NavigationController *nav, int depth)
{
    return QTest::qWaitFor([&] { return nav->viewControllers().size() == depth; }, LongWaitMs) &&
           QTest::qWaitFor([&] { return nav->topViewController()->isVisible(); }, LongWaitMs);
}

// Scrolls first, without animation, because cellForRow only returns cells that are in sight. A
// failed check here ends only this helper; QtTest records the failure.
void tapRow(ui::TableView *table, const ui::IndexPath &ip)
{
    table->scrollToRow(ip, ui::TableView::PositionMiddle, false);
    ui::TableViewCell *cell = table->cellForRow(ip);
    QVERIFY2(cell, "row not in sight");
    QVERIFY(PhoneFixture::tap(cell, cell->rect().center()));
}

// Returns null when the top screen is not a CataloguePicker or is still Loading after LongWaitMs.
// Otherwise the picker is returned in whatever state it settled in, so callers check loadState
// themselves.
CataloguePicker *topPicker(ui::NavigationController *nav)
{
    auto *picker = qobject_cast<CataloguePicker *>(nav->topViewController());
    if (!picker)
        return nullptr;
    if (!QTest::qWaitFor([picker] { return picker->loadState() != CataloguePicker::LoadState::Loading; },
                         LongWaitMs))
        return nullptr;
    return picker;
}

} // namespace

class tst_LeadFilterPickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once for the whole program. The stored city list is what places() reads to choose rows,
    // and cityListLoadedOnce() restores it after removing it.
    void initTestCase()
    {
        QVERIFY(LeadsFixture::startService());
        QVERIFY(LeadsFixture::storeCityList());
    }
    void cleanupTestCase() { LeadsFixture::stopService(); }

    // Rows are counted as the picker screens show them: row 0 is "不限", so province i of the stored
    // list sits at row i + 1. A city row of -1 means the city screen is never pushed, because "不限"
    // at the province level goes straight back.
    void places_data()
    {
        QTest::addColumn<int>("provinceRow"); // 0: "不限"; -1: the first with enough cities
        QTest::addColumn<int>("cityRow"); // 0: "不限"; -1: not reached
        QTest::addColumn<bool>("narrowed");

        QTest::newRow("any province") << 0 << -1 << false;
        QTest::newRow("any city of a province") << 2 << 0 << false;
        QTest::newRow("a city") << 2 << 1 << true;
        // A province row of -1 is resolved in places() to the first province with at least as many
        // cities as the city row needs.
        QTest::newRow("second city of a province") << -1 << 2 << true;
    }
    void places()
    {
        QFETCH(int, provinceRow);
        QFETCH(int, cityRow);
        QFETCH(bool, narrowed);

        LeadsFixture f;
        BarOnList b(f);
        // The expected rows and ids come from the same stored list the province screen shows.
        const QVariantList provinces = Session::cityArray().toArray().toVariantList();
        QVERIFY(provinces.size() >= 2);
        // Runs only while provinceRow is negative, and stops at the first hit by setting it. For
        // example, with cityRow 2, a first province of 1 city and a second of 3, provinceRow
        // becomes 2 (list index 1 plus the "不限" row).
        for (int i = 0; provinceRow < 0 && i < provinces.size(); ++i) {
            if (provinces.at(i).toMap().value(QStringLiteral("citys")).toList().size() >= cityRow)
                provinceRow = i + 1;
        }
        // This stays -1 when no stored province has enough cities.
        QVERIFY(provinceRow >= 0);
        QVERIFY(PhoneFixture::tap(b.bar->cityButton()));
        QVERIFY(settle(f.nav, 2));
        auto *provinceScreen = qobject_cast<SJProvinceViewController *>(f.nav->topViewController());
        QVERIFY(provinceScreen);
        QCOMPARE(provinceScreen->title(), QStringLiteral("省份选择"));
        QCOMPARE(provinceScreen->rowText(0), QStringLiteral("不限"));
        // One row more than the stored provinces, for "不限".
        QCOMPARE(provinceScreen->ListTableView()->numberOfRows(0), provinces.size() + 1);
        tapRow(provinceScreen->ListTableView(), ui::IndexPath(0, provinceRow));
        QVariantMap province;
        QVariantMap city;
        // Only a real province pushes the city screen, which makes the stack 3 deep.
        if (cityRow >= 0) {
            QVERIFY(settle(f.nav, 3));
            auto *cityScreen = qobject_cast<SJCityViewController *>(f.nav->topViewController());
            QVERIFY(cityScreen);
            QCOMPARE(cityScreen->title(), QStringLiteral("城市选择"));
            // The list index is one less than the row, because row 0 is "不限".
            province = provinces.at(provinceRow - 1).toMap();
            QCOMPARE(cityScreen->ListTableView()->numberOfRows(0),
                     province.value(QStringLiteral("citys")).toList().size() + 1);
            // For city row 0 ("不限") `city` stays an empty map; that row expects no narrowing.
            if (cityRow > 0)
                city = province.value(QStringLiteral("citys")).toList().at(cityRow - 1).toMap();
            tapRow(cityScreen->ListTableView(), ui::IndexPath(0, cityRow));
        }
        // Both picker screens must be popped by a single choice.
        QVERIFY(settle(f.nav, 1)); // straight back to the list
        // Exactly one change, whichever path was taken.
        QCOMPARE(b.changes, 1);
        // The query holds the province's "pid" and the city's "city_Id", and the button shows
        // "city_Name".
        if (narrowed) {
            QCOMPARE(b.bar->repBean().provinceId(), province.value(QStringLiteral("pid")).toString());
            QCOMPARE(b.bar->repBean().cityId(), city.value(QStringLiteral("city_Id")).toString());
            QCOMPARE(b.bar->cityButton()->currentTitle(), city.value(QStringLiteral("city_Name")).toString());
        } else {
            QCOMPARE(b.bar->repBean().provinceId(), QStringLiteral("0"));
            QCOMPARE(b.bar->repBean().cityId(), QStringLiteral("0"));
            QCOMPARE(b.bar->cityButton()->currentTitle(), QStringLiteral("城市"));
        }
    }

    // Without a stored city list the province screen loads it once; a failed load shows the
    // network placeholder and the toast.
    void cityListLoadedOnce()
    {
        // Kept so the list stored by initTestCase can be put back at the end.
        const QJsonValue stored = Session::cityArray();
        const QString route = QStringLiteral("city/getall.api");
        // With the key removed, the province screen finds no stored list and must request it.
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("cityArray"));
        {
            LeadsFixture f;
            // Only the next request to the route fails, so the later blocks' loads succeed.
            f.harness->sim().failNext(route, sim::SimFault::html500());
            auto *screen = new SJProvinceViewController;
            f.nav->pushViewController(screen, false);
            QVERIFY(QTest::qWaitFor(
                [&] { return screen->loadState() == SJProvinceViewController::LoadState::Failed; },
                LongWaitMs));
            QVERIFY(screen->noInfoView());
            QVERIFY(ToastRecord::texts().contains(QStringLiteral("获取城市列表失败")));
        }
        // Counted after the failed attempt, so the successful load below must add exactly one.
        const int before = f_requests(route);
        {
            // A fresh fixture each time; this load stores the list for the third block.
            LeadsFixture f;
            auto *screen = new SJProvinceViewController;
            f.nav->pushViewController(screen, false);
            QVERIFY(QTest::qWaitFor(
                [&] { return screen->loadState() == SJProvinceViewController::LoadState::Loaded; },
                LongWaitMs));
            QVERIFY(screen->ListTableView()->numberOfRows(0) > 1);
            QVERIFY(screen->ListTableView()->isVisible());
        }
        QCOMPARE(f_requests(route), before + 1);
        {
            // The list is now stored, so the screen shows it with no request. The count below
            // stays at before + 1.
            LeadsFixture f;
            auto *screen = new SJProvinceViewController;
            f.nav->pushViewController(screen, false);
            QVERIFY(settle(f.nav, 2));
            QCOMPARE(screen->loadState(), SJProvinceViewController::LoadState::Stored);
            QVERIFY(screen->ListTableView()->numberOfRows(0) > 1);
        }
        QCOMPARE(f_requests(route), before + 1);
        // Put back, so later tests see the same list as before.
        Session::setCityArray(stored.toArray());
    }

    // The car screens: what the bar's query holds after each way through them.
    void cars_data()
    {
        // The lead type is written into the bar's query before the walk. Section 0 of each picker
        // holds "全部" and section 1 holds the records.
        QTest::addColumn<QString>("leadType");
        QTest::addColumn<int>("depth"); // screens walked: 1 brand, 2 series, 3 model
        QTest::addColumn<bool>("allAtLast"); // "全部" on the last screen walked
        QTest::addColumn<QStringList>("set"); // of mbid, serialId, carID: which are narrowed

        QTest::newRow("all brands") << "1" << 1 << true << QStringList();
        QTest::newRow("all series of a brand") << "1" << 2 << true << QStringList{"mbid"};
        QTest::newRow("all models of a series") << "1" << 3 << true << QStringList{"mbid", "serialId"};
        QTest::newRow("a model") << "1" << 3 << false << QStringList{"mbid", "serialId", "carID"};
        // Under lead type "100" choosing a series ends the walk at depth 2, so carID stays "0".
        QTest::newRow("type 100 ends at the series")
            << "100" << 2 << false << QStringList{"mbid", "serialId"};
    }
    void cars()
    {
        QFETCH(QString, leadType);
        QFETCH(int, depth);
        QFETCH(bool, allAtLast);
        QFETCH(QStringList, set);

        LeadsFixture f;
        BarOnList b(f, leadType);
        QVERIFY(PhoneFixture::tap(b.bar->chexingButton()));
        QString lastName;
        // At each level the stack holds the home screen plus `level` pickers, so settle waits for
        // level + 1.
        for (int level = 1; level <= depth; ++level) {
            QVERIFY(settle(f.nav, level + 1));
            CataloguePicker *picker = topPicker(f.nav);
            QVERIFY(picker);
            QCOMPARE(picker->loadState(), CataloguePicker::LoadState::Loaded);
            QCOMPARE(picker->rowText(ui::IndexPath(0, 0)), QStringLiteral("全部"));
            // The brand level in this form offers no button for creating a model.
            if (level == 1)
                QVERIFY(picker->navigationItem()->rightBarButtonItem() == nullptr); // no "新建车型"
            // Either "全部" on the last level, or the first record, whose name is kept for the title
            // check. Choosing a record below the last level pushes the next picker.
            if (level == depth && allAtLast) {
                tapRow(picker->ListTableView(), ui::IndexPath(0, 0));
            } else {
                lastName = picker->rowText(ui::IndexPath(1, 0));
                tapRow(picker->ListTableView(), ui::IndexPath(1, 0));
            }
        }
        // After the last choice every picker is gone.
        QVERIFY(settle(f.nav, 1));
        QCOMPARE(b.changes, 1);
        const BusinessRepBean &q = b.bar->repBean();
        const QHash<QString, QString> values{{QStringLiteral("mbid"), q.mbID()},
                                             {QStringLiteral("serialId"), q.serialId()},
                                             {QStringLiteral("carID"), q.carID()}};
        // Narrowed ids must be real (neither empty nor "0"), and every other id must be exactly
        // "0".
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (set.contains(it.key()))
                QVERIFY2(it.value() != QLatin1String("0") && !it.value().isEmpty(), qPrintable(it.key()));
            else
                QCOMPARE(it.value(), QStringLiteral("0"));
        }
        // Nothing narrowed restores the default title. "全部" after a narrowing has no title check
        // here.
        if (set.isEmpty())
            QCOMPARE(b.bar->chexingButton()->currentTitle(), QStringLiteral("车型"));
        else if (!allAtLast) {
            // The name of the last record chosen, cut at its tail when it is too long.
            QString title = b.bar->chexingButton()->currentTitle();
            // U+2026 is the ellipsis character. With it removed, what is left must be a prefix of
            // the chosen record's name.
            if (title.endsWith(QChar(0x2026)))
                title.chop(1);
            QVERIFY2(!title.isEmpty() && lastName.startsWith(title),
                     qPrintable(title + QLatin1Char('/') + lastName));
        }
    }

private:
    // Reads through the shared harness, so it works between the fixture scopes of
    // cityListLoadedOnce().
    static int f_requests(const QString &route)
    {
        return LeadsFixture::sharedHarness()->sim().requestCount(route);
    }
};

// One test program per file, so startService/stopService bracket only these slots.
QTEST_MAIN(tst_LeadFilterPickers)
#include "tst_LeadFilterPickers.moc"
