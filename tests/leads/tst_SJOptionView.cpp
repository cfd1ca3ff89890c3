// The lead filter bar on its own: the query it starts with for each list kind, its drop-downs
// (sizes, choices, closing), the answers of the pickers turned into the query and the titles,
// and the marks of lead types with new leads.
#include "core/Session.h"
#include "leads/SJOptionView.h"
#include "leads/SJProvinceViewController.h"
#include "screens/CheXingChoice.h"
#include "screens/UIBaseViewController.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/Stillness.h"
#include "tests/support/TempHome.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "ui/ViewTree.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {

// Builds `count` lead types for Session::setBusinessTypes, all with the same BTime, so whether a
// type counts as new depends only on the seen times a test stores.
QJsonArray types(int count, const QString &btime = QStringLiteral("2014-05-06 10:00"))
{
    // The first ten ids come from this table and later ones are 200 plus the index. Twelve types
    // therefore end with 210 and 211, and every id stays distinct.
    const int ids[] = {1, 2, 3, 4, 5, 6, 7, 100, 101, 102};
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const int id = i < 10 ? ids[i] : 200 + i;
        // BType cycles through 1 to 5 by index. Index 2 (id 3) gets 1 + 2 % 5 = 3, which
        // typeChoices reads back through typeBean().
        list.append(QJsonObject{{QStringLiteral("BId"), id},
                                {QStringLiteral("BName"), QStringLiteral("类型%1").arg(id)},
                                {QStringLiteral("BTime"), btime},
                                {QStringLiteral("BType"), 1 + i % 5}});
    }
    return list;
}

// A bare screen that holds the bar. It adds nothing to UIBaseViewController.
class Host : public UIBaseViewController
{ };

// Puts one bar on a screen inside a navigation controller in the phone window, and counts every
// change the bar reports in `changes`.
struct BarFixture
{
    // The tests pass kind 0 for the personal list and 1 for the public list, as the data rows name
    // them.
    explicit BarFixture(int kind)
    {
        host = new Host;
        nav = new ui::NavigationController(host);
        // The navigation controller becomes the window's root, so taps sent to phone.window can
        // reach the bar.
        phone.window->setRootViewController(nav);
        bar = new SJOptionView(QRectF(0, 0, 320, 40), host);
        // Each reported change raises the counter. A car choice followed by a handling choice
        // gives 2, and closing a drop-down without a choice must leave it at 0.
        bar->OptionInfoChange([this] { ++changes; });
        // The bar's kind and the query's sjtype are set separately. A fresh query made by choosing
        // another type puts sjtype back to "0", which typeChoices checks.
        bar->setSJType(kind);
        bar->repBean().setSjtype(QString::number(kind)); // as the list does before each request
        ui::addSubview(host->view(), bar);
    }
    PhoneFixture phone;
    Host *host = nullptr;
    ui::NavigationController *nav = nullptr;
    SJOptionView *bar = nullptr;
    int changes = 0;
};

// Waits until the drop-down has ended its slide.
[[nodiscard]] bool settle(const BarFixture &f)
{
    // Marked [[nodiscard]] so each wait is checked with QVERIFY before the drop-down's geometry or
    // rows are read.
    return waitUntilStill(f.phone.window);
}

} // namespace

class tst_SJOptionView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test starts from a new temporary home. Three lead types (ids 1, 2, 3) are then
        // stored for any bar built later, unless a test stores others first.
        m_home = std::make_unique<TempHome>();
        Session::setBusinessTypes(types(3));
    }
    // Drops the temporary home made in init.
    void cleanup() { m_home.reset(); }

    void startingQuery_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typeTitle");
        QTest::addColumn<int>("typeCount");
        QTest::addColumn<bool>("handlingShown");

        // The personal list starts on type id 1, offers all three types and shows the handling
        // button. The public list starts on type id 2, offers only two types and hides the
        // handling button.
        QTest::newRow("personal") << 0 << "1"
                                  << "类型1" << 3 << true;
        QTest::newRow("public") << 1 << "2"
                                << "类型2" << 2 << false;
    }
    void startingQuery()
    {
        QFETCH(int, kind);
        QFETCH(QString, type);
        QFETCH(QString, typeTitle);
        QFETCH(int, typeCount);
        QFETCH(bool, handlingShown);

        BarFixture f(kind);
        const BusinessRepBean &q = f.bar->repBean();
        QVERIFY(f.bar->hasQuery());
        QCOMPARE(q.type(), type);
        // A starting query asks for pending leads ("1"), and its place and car ids are all "0".
        QCOMPARE(q.state(), QStringLiteral("1"));
        for (const QString &value : {q.provinceId(), q.cityId(), q.mbID(), q.serialId(), q.carID()})
            QCOMPARE(value, QStringLiteral("0"));
        QCOMPARE(f.bar->SJTypeArray().size(), typeCount);
        QCOMPARE(f.bar->typeButton()->currentTitle(), typeTitle);
        QCOMPARE(f.bar->cityButton()->currentTitle(), QStringLiteral("城市"));
        QCOMPARE(f.bar->chexingButton()->currentTitle(), QStringLiteral("车型"));
        QCOMPARE(f.bar->chuliButton()->currentTitle(), QStringLiteral("待处理"));
        QCOMPARE(!ui::isHidden(f.bar->chuliButton()), handlingShown);
        // Four equal buttons, a point apart.
        const qreal a = (320 - 3) / 4.0;
        QCOMPARE(f.bar->cityButton()->geometry().x(), qRound(a + 1));
        QCOMPARE(f.bar->chuliButton()->geometry().x(), qRound(3 * a + 3));
    }

    void dropDownHeights_data()
    {
        QTest::addColumn<int>("typeCount");
        QTest::addColumn<bool>("states");
        // -1 marks the case where the rows overflow, so the list is capped at the view's height
        // less the 40-point bar.
        QTest::addColumn<int>("height"); // -1: the screen's view less the bar

        // The expected heights grow by 44 per row: one type gives 44 and three give 132. The three
        // handling states also give 132.
        QTest::newRow("three types") << 3 << false << 132;
        QTest::newRow("one type") << 1 << false << 44;
        QTest::newRow("more types than fit") << 12 << false << -1;
        QTest::newRow("handling states") << 3 << true << 132;
    }
    void dropDownHeights()
    {
        QFETCH(int, typeCount);
        QFETCH(bool, states);
        QFETCH(int, height);

        Session::setBusinessTypes(types(typeCount));
        BarFixture f(0);
        // Read before opening, because the capped case is measured against this height.
        const int viewHeight = f.host->view()->height();
        // The press handlers are called directly, not tapped, since only the opened drop-down's
        // layout is under test here.
        if (states)
            f.bar->chuliButtonPressed();
        else
            f.bar->typeButtonPressed();
        QVERIFY(settle(f));
        QCOMPARE(f.bar->openDropDown(),
                 states ? SJOptionView::DropDown::States : SJOptionView::DropDown::Types);
        QVERIFY((states ? f.bar->chuliButton() : f.bar->typeButton())->isSelected());
        // The bar covers the screen with its dim while the drop-down is open.
        QCOMPARE(f.bar->geometry().size(), f.host->view()->size());
        // With twelve types the list stops at the view's bottom edge: the view's height minus 40.
        const int expected = height < 0 ? viewHeight - 40 : height;
        QCOMPARE(f.bar->tableview()->geometry(), QRect(0, 40, 320, expected));
        // A tap on the dim closes it without a change; a list that fills the view closes by
        // its button.
        if (height < 0)
            (states ? f.bar->chuliButton() : f.bar->typeButton())->click();
        else
            PhoneFixture::tapAt(f.phone.window, f.bar->mapTo(f.phone.window, QPoint(160, viewHeight - 2)));
        QVERIFY(settle(f));
        QCOMPARE(f.bar->openDropDown(), SJOptionView::DropDown::None);
        // Once closed, the bar shrinks back to its 40-point strip.
        QCOMPARE(f.bar->geometry(), QRect(0, 0, 320, 40));
        // The closed list's lower edge is the bar's lower edge, y 40.
        QCOMPARE(f.bar->tableview()->geometry().bottom() + 1, 40);
        QVERIFY(!f.bar->typeButton()->isSelected() && !f.bar->chuliButton()->isSelected());
        // No row was chosen, so closing by either route must report no change.
        QCOMPARE(f.changes, 0);
    }

    void handlingChoices_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("title");
        // Rows 0, 1 and 2 give the query states "0", "1" and "2" with the titles shown.
        QTest::newRow("all") << 0 << "0"
                             << "全部";
        QTest::newRow("pending again") << 1 << "1"
                                       << "待处理";
        QTest::newRow("handled") << 2 << "2"
                                 << "已处理";
    }
    void handlingChoices()
    {
        QFETCH(int, row);
        QFETCH(QString, state);
        QFETCH(QString, title);

        BarFixture f(0);
        // A brand is chosen first. It counts as one change, and its id 7 must survive the handling
        // choice.
        f.bar->chooseCar(CheXingChoice::brand(CatalogueBrand::fromMap(
            {{QStringLiteral("bs_Id"), 7}, {QStringLiteral("bs_Name"), QStringLiteral("品牌")}})));
        f.bar->chuliButtonPressed();
        QVERIFY(settle(f));
        QCOMPARE(f.bar->tableview()->numberOfRows(0), 3);
        ui::TableViewCell *cell = f.bar->tableview()->cellForRow(ui::IndexPath(0, row));
        QVERIFY(cell);
        QCOMPARE(cell->textLabel()->text(), title);
        QVERIFY(PhoneFixture::tap(cell, cell->rect().center()));
        QCOMPARE(f.bar->repBean().state(), state);
        QCOMPARE(f.bar->chuliButton()->currentTitle(), title);
        QCOMPARE(f.changes, 2); // the car, then the handling state
        QCOMPARE(f.bar->repBean().mbID(), QStringLiteral("7")); // other filters stay
        QCOMPARE(f.bar->openDropDown(), SJOptionView::DropDown::None);
    }

    void typeChoices()
    {
        BarFixture f(0);
        f.bar->choosePlace(PlaceChoice{QStringLiteral("3"), QStringLiteral("301"), QStringLiteral("某市")});
        f.bar->typeButtonPressed();
        QVERIFY(settle(f));
        // The chosen type's row shows selected.
        QVERIFY(f.bar->tableview()->cellForRow(ui::IndexPath(0, 0))->isSelected());
        QVERIFY(!f.bar->tableview()->cellForRow(ui::IndexPath(0, 1))->isSelected());
        // The same type: only closes.
        f.bar->didSelectRow(f.bar->tableview(), ui::IndexPath(0, 0));
        QCOMPARE(f.changes, 1);
        QCOMPARE(f.bar->repBean().cityId(), QStringLiteral("301"));
        // Another: a fresh query.
        f.bar->typeButtonPressed();
        QVERIFY(settle(f));
        // Row 2 is type id 3. Choosing a different type builds a fresh query, which resets
        // province, city and sjtype to "0" and the city title to "城市".
        f.bar->didSelectRow(f.bar->tableview(), ui::IndexPath(0, 2));
        QCOMPARE(f.changes, 2);
        QCOMPARE(f.bar->repBean().type(), QStringLiteral("3"));
        QCOMPARE(f.bar->repBean().cityId(), QStringLiteral("0"));
        QCOMPARE(f.bar->repBean().provinceId(), QStringLiteral("0"));
        QCOMPARE(f.bar->repBean().sjtype(), QStringLiteral("0"));
        QCOMPARE(f.bar->cityButton()->currentTitle(), QStringLiteral("城市"));
        QCOMPARE(f.bar->typeButton()->currentTitle(), QStringLiteral("类型3"));
        QCOMPARE(f.bar->typeBean()->btypeValue(), 3);
    }

    void carChoices_data()
    {
        // The maps use the keys the catalogue's fromMap reads: bs_Id and bs_Name, SerialID and
        // SerialName, car_Id and car_Name.
        QTest::addColumn<QVariantMap>("brand");
        QTest::addColumn<QVariantMap>("series");
        QTest::addColumn<QVariantMap>("model");
        QTest::addColumn<QStringList>("query"); // mbid, serialId, carID
        QTest::addColumn<QString>("title");

        const QVariantMap b{{QStringLiteral("bs_Id"), 12},
                            {QStringLiteral("bs_Name"), QStringLiteral("品牌")}};
        const QVariantMap s{{QStringLiteral("SerialID"), 345},
                            {QStringLiteral("SerialName"), QStringLiteral("车系")}};
        const QVariantMap m{{QStringLiteral("car_Id"), 6789},
                            {QStringLiteral("car_Name"), QStringLiteral("车型甲")}};
        const QVariantMap unnamed{{QStringLiteral("car_Id"), 6789}, {QStringLiteral("car_Name"), QString()}};
        const QVariantMap unnamedSeries{{QStringLiteral("SerialID"), 345}};
        // Empty maps mean no car: every id is "0" and the title is "车型".
        QTest::newRow("all brands") << QVariantMap() << QVariantMap() << QVariantMap()
                                    << QStringList{"0", "0", "0"} << "车型";
        QTest::newRow("brand") << b << QVariantMap() << QVariantMap() << QStringList{"12", "0", "0"}
                               << "品牌";
        QTest::newRow("series") << b << s << QVariantMap() << QStringList{"12", "345", "0"} << "车系";
        QTest::newRow("model") << b << s << m << QStringList{"12", "345", "6789"} << "车型甲";
        // The title falls back one level when a name is missing. A model without a name shows the
        // series name, and a series without a name shows the brand name.
        QTest::newRow("model without a name")
            << b << s << unnamed << QStringList{"12", "345", "6789"} << "车系";
        QTest::newRow("series without a name")
            << b << unnamedSeries << QVariantMap() << QStringList{"12", "345", "0"} << "品牌";
    }
    void carChoices()
    {
        QFETCH(QVariantMap, brand);
        QFETCH(QVariantMap, series);
        QFETCH(QVariantMap, model);
        QFETCH(QStringList, query);
        QFETCH(QString, title);

        BarFixture f(0);
        // A car chosen before is replaced.
        f.bar->chooseCar(CheXingChoice::full(CatalogueBrand::fromMap({{QStringLiteral("bs_Id"), 1}}),
                                             CatalogueSeries::fromMap({{QStringLiteral("SerialID"), 2}}),
                                             CatalogueModel::fromMap({{QStringLiteral("car_Id"), 3}})));
        const auto b = CatalogueBrand::fromMap(brand);
        const auto s = CatalogueSeries::fromMap(series);
        // Left default-constructed when all three maps are empty, which is the "all brands" row.
        CheXingChoice choice;
        if (!model.isEmpty())
            choice = CheXingChoice::full(b, s, CatalogueModel::fromMap(model));
        else if (!series.isEmpty())
            choice = CheXingChoice::brandSeries(b, s);
        else if (!brand.isEmpty())
            choice = CheXingChoice::brand(b);
        f.bar->chooseCar(choice);
        const BusinessRepBean &q = f.bar->repBean();
        QCOMPARE((QStringList{q.mbID(), q.serialId(), q.carID()}), query);
        QCOMPARE(f.bar->chexingButton()->currentTitle(), title);
        QCOMPARE(f.changes, 2);
        // A car choice leaves the handling state and the lead type as they were.
        QCOMPARE(q.state(), QStringLiteral("1"));
        QCOMPARE(q.type(), QStringLiteral("1"));
    }

    // A model name wider than its button is cut at its tail.
    void longModelNameCutAtTail()
    {
        BarFixture f(0);
        const QString name = QStringLiteral("2014款 2.0TFSI 豪华型 运动版");
        f.bar->chooseCar(CheXingChoice::full(
            CatalogueBrand::fromMap({{QStringLiteral("bs_Id"), 1}}),
            CatalogueSeries::fromMap({{QStringLiteral("SerialID"), 2}}),
            CatalogueModel::fromMap({{QStringLiteral("car_Id"), 3}, {QStringLiteral("car_Name"), name}})));
        const QString title = f.bar->chexingButton()->currentTitle();
        // U+2026 is the horizontal ellipsis. At least two characters must stay in front of it.
        QVERIFY2(title.endsWith(QChar(0x2026)) && title.size() > 2, qPrintable(title));
        // The kept text must be the start of the full name, which shows the cut falls at the tail.
        QVERIFY(name.startsWith(title.chopped(1)));
    }

    void placeChoices_data()
    {
        // Held as a QVariant so the "any place" row can pass a null value. toMap then gives an
        // empty map.
        QTest::addColumn<QVariant>("place");
        QTest::addColumn<QString>("provinceId");
        QTest::addColumn<QString>("cityId");
        QTest::addColumn<QString>("title");

        const QVariantMap city{{QStringLiteral("city_Id"), QStringLiteral("201")},
                               {QStringLiteral("city_Name"), QStringLiteral("某市")}};
        QTest::newRow("city") << QVariant(QVariantMap{{QStringLiteral("pid"), QStringLiteral("2")},
                                                      {QStringLiteral("city"), city}})
                              << "2"
                              << "201"
                              << "某市";
        // Ids stored as numbers must give the same strings as ids stored as text.
        QTest::newRow("numeric ids") << QVariant(QVariantMap{{QStringLiteral("pid"), 2},
                                                             {QStringLiteral("city"),
                                                              QVariantMap{{QStringLiteral("city_Id"), 201},
                                                                          {QStringLiteral("city_Name"),
                                                                           QStringLiteral("某市")}}}})
                                     << "2"
                                     << "201"
                                     << "某市";
        QTest::newRow("any place") << QVariant() << "0"
                                   << "0"
                                   << "城市";
        QTest::newRow("empty") << QVariant(QVariantMap()) << "0"
                               << "0"
                               << "城市";
        // A province without a city counts as no place: both ids "0" and the plain "城市" title.
        QTest::newRow("no city") << QVariant(QVariantMap{{QStringLiteral("pid"), QStringLiteral("2")}}) << "0"
                                 << "0"
                                 << "城市";
    }
    void placeChoices()
    {
        QFETCH(QVariant, place);
        QFETCH(QString, provinceId);
        QFETCH(QString, cityId);
        QFETCH(QString, title);

        BarFixture f(0);
        // A place is chosen first, so each row shows what replaces it, including the reset to "0"
        // and "城市".
        f.bar->choosePlace(PlaceChoice{QStringLiteral("9"), QStringLiteral("901"), QStringLiteral("旧城")});
        // The place as the stored city list gives it, read as the place screens read it.
        const QVariantMap stored = place.toMap();
        // A missing "pid" or "city" key reads as a null value or an empty map before placeChoiceOf
        // sees it.
        f.bar->choosePlace(
            placeChoiceOf(stored.value(QStringLiteral("pid")), stored.value(QStringLiteral("city")).toMap()));
        QCOMPARE(f.bar->repBean().provinceId(), provinceId);
        QCOMPARE(f.bar->repBean().cityId(), cityId);
        QCOMPARE(f.bar->cityButton()->currentTitle(), title);
        QCOMPARE(f.changes, 2);
    }

    // "有更新" beside types with leads newer than the last look, and the red dot; never in the
    // public list.
    void newLeadMarks_data()
    {
        QTest::addColumn<int>("kind");
        // Only type 1 may be marked as seen. The other types always stay unseen in these rows.
        QTest::addColumn<QString>("seenType1"); // BUYCARTime; empty: never looked
        QTest::addColumn<QStringList>("details"); // of the drop-down rows
        QTest::addColumn<bool>("dot");

        // Types 1, 2, 3 with BTime 2014-05-06 10:00; 2 and 3 never looked at.
        QTest::newRow("personal, all new") << 0 << "" << QStringList{"有更新", "有更新", "有更新"} << true;
        // Seeing type 1 at exactly its BTime removes its mark, because only leads newer than the
        // seen time count. The other two types keep the dot shown.
        QTest::newRow("personal, type 1 seen")
            << 0 << "2014-05-06 10:00" << QStringList{"", "有更新", "有更新"} << true;
        // The public list offers two rows with no marks and shows no dot, even though nothing was
        // seen.
        QTest::newRow("public") << 1 << "" << QStringList{"", ""} << false;
    }
    void newLeadMarks()
    {
        QFETCH(int, kind);
        QFETCH(QString, seenType1);
        QFETCH(QStringList, details);
        QFETCH(bool, dot);

        // An empty value stores no seen time for type 1.
        if (!seenType1.isEmpty())
            Session::setLeadSeenTime(1, seenType1);
        BarFixture f(kind);
        // Marks and the dot are worked out when this is called, after the bar is built.
        f.bar->hasNewShangJi();
        QCOMPARE(f.bar->newSJImageView() != nullptr, dot);
        if (dot)
            QCOMPARE(f.bar->newSJImageView()->geometry(), QRect(65, 2, 13, 13));
        f.bar->typeButtonPressed();
        QVERIFY(settle(f));
        QStringList shown;
        for (int row = 0; row < f.bar->tableview()->numberOfRows(0); ++row)
            shown << f.bar->tableview()->cellForRow(ui::IndexPath(0, row))->detailTextLabel()->text();
        QCOMPARE(shown, details);

        // Once every type is seen the dot goes.
        if (kind == 0) {
            for (int id : {1, 2, 3})
                Session::setLeadSeenTime(id, QStringLiteral("2014-05-06 10:00"));
            f.bar->hasNewShangJi();
            QVERIFY(!f.bar->newSJImageView());
        }
    }

private:
    // Built in init and reset in cleanup.
    std::unique_ptr<TempHome> m_home;
};

// QTEST_MAIN supplies main() to run the slots. The moc include is needed because a Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(tst_SJOptionView)
#include "tst_SJOptionView.moc"
