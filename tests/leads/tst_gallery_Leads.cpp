// The leads' gallery over the local service: every row layout (with the handling marks of all
// states), the public list, the filter bar open on each of its drop-downs and pickers, a swiped
// row, and the empty, failed and lead-type-less lists, written to build/gallery/leads_*.png.
#include "LeadsFixture.h"

#include "core/Session.h"
#include "leads/SJOptionView.h"
#include "leads/SJProvinceViewController.h"
#include "screens/CataloguePicker.h"
#include "screens/CheXingChoice.h"
#include "tests/support/HitTargets.h"
#include "tests/support/Stillness.h"
#include "tests/support/Waits.h"
#include "ui/Snapshot.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

// Registers sim::SimFault with Qt's meta-type system, so a value of it can be held in a QVariant.
Q_DECLARE_METATYPE(sim::SimFault)

namespace {

// Scrolls the row to the middle without animation before asking for its cell, because cellForRow
// only gives a cell for a row in sight. A failed check here returns from this helper only; the
// failure is still recorded for the test that called it.
void tapRow(ui::TableView *table, const ui::IndexPath &ip)
{
    table->scrollToRow(ip, ui::TableView::PositionMiddle, false);
    ui::TableViewCell *cell = table->cellForRow(ip);
    QVERIFY2(cell, "row not in sight");
    QVERIFY(PhoneFixture::tap(cell, cell->rect().center()));
}

// Waits until the stack holds `depth` screens. If the top one is a CataloguePicker, it also waits
// until the picker is no longer loading, so the shot shows its rows. Any other screen counts as
// ready once the depth is reached. Returns false when either wait runs out.
bool waitTop(ui::NavigationController *nav, int depth)
{
    if (!QTest::qWaitFor([&] { return nav->viewControllers().size() == depth; }, LongWaitMs))
        return false;
    auto *picker = qobject_cast<CataloguePicker *>(nav->topViewController());
    return !picker ||
           QTest::qWaitFor([picker] { return picker->loadState() != CataloguePicker::LoadState::Loading; },
                           LongWaitMs);
}

} // namespace

class tst_gallery_Leads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The service and the stored city list are set up once for every test in the class.
    void initTestCase()
    {
        QVERIFY(LeadsFixture::startService());
        QVERIFY(LeadsFixture::storeCityList());
    }
    void cleanupTestCase() { LeadsFixture::stopService(); }
    // The lead types are stored again before each test, because plainRows and noLeadTypes replace
    // them through Session::setBusinessTypes.
    void init() { QVERIFY(LeadsFixture::storeLeadTypes()); }

    // Each row gives a lead type by its BName and the name of its shot. chooseType fails the test
    // when the bar has no type of that name.
    void rows_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("shot");
        QTest::newRow("1") << "买车"
                           << "rows_1_purchase";
        QTest::newRow("2") << "卖车"
                           << "rows_2_sale";
        QTest::newRow("3") << "预约看车"
                           << "rows_3_visit";
        QTest::newRow("4") << "评估"
                           << "rows_4_other";
        QTest::newRow("5") << "置换"
                           << "rows_5_tradein";
    }
    // Picks the row's lead type, then the first entry of the state drop-down, then takes the shot.
    void rows()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, shot);
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        chooseType(list, typeName);
        chooseState(list, 0);
        shoot(f, shot);
    }

    // Replaces the lead types with a single one. It is therefore the first type, and chooseType
    // would treat it as already chosen, so only the state is picked.
    void plainRows()
    {
        Session::setBusinessTypes(
            QJsonDocument::fromJson(R"([{"BId":7,"BName":"新类型","BType":9,"BTime":"2014-05-06 10:00"}])")
                .array());
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        chooseState(list, 0);
        shoot(f, QStringLiteral("rows_plain"));
    }

    // List 1 is the one shot as the public list; no filter is touched.
    void publicList()
    {
        LeadsFixture f;
        f.openList(1);
        shoot(f, QStringLiteral("public"));
    }

    // Opens the type drop-down and shoots it while it is open, without choosing a row.
    void typeDropDown()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        list->optionView()->typeButtonPressed();
        shoot(f, QStringLiteral("bar_types"));
    }

    // The same for the state drop-down.
    void stateDropDown()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        list->optionView()->chuliButtonPressed();
        shoot(f, QStringLiteral("bar_states"));
    }

    // Tapping the city button pushes the province picker (3 screens deep). Row 2 pushes the city
    // picker (4 deep), and a city's row brings the stack back to 2 screens with the list filtered.
    void placePickers()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        QVERIFY(PhoneFixture::tap(list->optionView()->cityButton()));
        QVERIFY(waitTop(f.nav, 3));
        shoot(f, QStringLiteral("picker_province"));
        auto *provinces = qobject_cast<SJProvinceViewController *>(f.nav->topViewController());
        QVERIFY(provinces);
        tapRow(provinces->ListTableView(), ui::IndexPath(0, 2));
        QVERIFY(waitTop(f.nav, 4));
        shoot(f, QStringLiteral("picker_city"));
        tapRow(qobject_cast<SJCityViewController *>(f.nav->topViewController())->ListTableView(),
               ui::IndexPath(0, 1));
        QVERIFY(waitTop(f.nav, 2));
        shoot(f, QStringLiteral("filtered_city"));
    }

    // The brand, series and model pickers come 3, 4 and 5 deep. Each is shot, then row 0 of its
    // section 1 is tapped. After the model the stack falls back to 2 screens and the list reloads
    // with the filter, which waitIdle waits for.
    void carPickers()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        QVERIFY(PhoneFixture::tap(list->optionView()->chexingButton()));
        const char *shots[] = {"picker_brand", "picker_series", "picker_model"};
        for (int level = 0; level < 3; ++level) {
            QVERIFY(waitTop(f.nav, 3 + level));
            shoot(f, QString::fromLatin1(shots[level]));
            auto *picker = qobject_cast<CataloguePicker *>(f.nav->topViewController());
            QVERIFY(picker);
            tapRow(picker->ListTableView(), ui::IndexPath(1, 0));
        }
        QVERIFY(waitTop(f.nav, 2));
        QVERIFY(LeadsFixture::waitIdle(list));
        shoot(f, QStringLiteral("filtered_model"));
    }

    // Shows the delete confirmation of the first sale row directly instead of dragging a finger
    // across it.
    void swipedRow()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        chooseType(list, QStringLiteral("卖车"));
        QVERIFY(list->ListTableView()->showDeleteConfirmation(ui::IndexPath(0, 0)));
        shoot(f, QStringLiteral("swiped"));
    }

    // Filters on a brand id the service is expected to hold no listings for, so the list must end
    // in its Empty state.
    void emptyList()
    {
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        list->optionView()->chooseCar(CheXingChoice::brand(CatalogueBrand::fromMap(
            {{QStringLiteral("bs_Id"), 999999}, {QStringLiteral("bs_Name"), QStringLiteral("无此品牌")}})));
        QVERIFY(LeadsFixture::waitIdle(list));
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Empty);
        shoot(f, QStringLiteral("empty"));
    }

    // The fault is set before the list opens, so the list's first request gets an HTML 500 answer
    // and the page ends Failed.
    void failedList()
    {
        LeadsFixture f;
        f.harness->sim().failNext(QStringLiteral("Buycar/GetBusinessList.api"), sim::SimFault::html500());
        SJTableViewController *list = f.openList(0);
        QCOMPARE(list->pageState(), SJTableViewController::PageState::Failed);
        shoot(f, QStringLiteral("failed"));
    }

    // With no lead types at all the list shows its NoLeadType page.
    void noLeadTypes()
    {
        Session::setBusinessTypes(QJsonArray());
        LeadsFixture f;
        SJTableViewController *list = f.openList(0);
        QCOMPARE(list->pageState(), SJTableViewController::PageState::NoLeadType);
        shoot(f, QStringLiteral("no_lead_types"));
    }

private:
    // Finds the type by BName. Index 0 is taken as already chosen, so nothing is pressed for it;
    // any other index opens the drop-down, selects that row and waits for the reload. An unknown
    // name fails with the name as the message.
    static void chooseType(SJTableViewController *list, const QString &name)
    {
        SJOptionView *bar = list->optionView();
        const QList<BusinessTypeBeanPtr> types = bar->SJTypeArray();
        for (int i = 0; i < types.size(); ++i) {
            if (types.at(i)->BName() != name)
                continue;
            if (i == 0)
                return;
            bar->typeButtonPressed();
            bar->didSelectRow(bar->tableview(), ui::IndexPath(0, i));
            QVERIFY(LeadsFixture::waitIdle(list));
            return;
        }
        QFAIL(qPrintable(name));
    }
    // `row` is the index in the state drop-down; selecting it starts a reload that is waited for.
    static void chooseState(SJTableViewController *list, int row)
    {
        SJOptionView *bar = list->optionView();
        bar->chuliButtonPressed();
        bar->didSelectRow(bar->tableview(), ui::IndexPath(0, row));
        QVERIFY(LeadsFixture::waitIdle(list));
    }
    // Waits until nothing on the window moves, then saves it as leads_<name>. The save must give a
    // path and a file larger than 1000 bytes, and no hit target may be covered.
    static void shoot(LeadsFixture &f, const QString &name)
    {
        QVERIFY(waitUntilStill(f.phone.window)); // pushes, fades, slides and toasts' fade-ins have finished
        const QString path = ui::Snapshot::save(f.phone.window, QStringLiteral("leads_") + name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QVERIFY(QFileInfo(path).size() > 1000);
        QVERIFY_NOTHING_COVERED(f.phone.window);
    }
};

QTEST_MAIN(tst_gallery_Leads)
#include "tst_gallery_Leads.moc"
