// The brand, series and model pickers: the catalogue's reply shapes read into groups, the car
// choice in each of its forms, choosing through the real screens against the local service
// (and leaving them by the back control), the section index over the whole catalogue, and
// failed or empty lists.
#include "EditorFixture.h"

#include "core/CatalogueEntries.h"
#include "screens/CheXiController.h"
#include "screens/CheXingChoice.h"
#include "screens/CheXingController.h"
#include "screens/PQLabel.h"
#include "screens/PinPaiController.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"

#include <QJsonDocument>

Q_DECLARE_METATYPE(CheXingChoice::Kind)

namespace {

// Parses the row text as JSON and returns the result as a QVariant, so a list reply becomes a
// QVariantList. If parsing fails, the raw text comes back as a QString instead, which gives the
// readers a value that is no list. For example, "not json" becomes the string "not json", and "[]"
// becomes an empty QVariantList.
QVariant json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        return QVariant(QString::fromUtf8(text)); // a reply that is no JSON list at all
    return doc.toVariant();
}

// "A:A1,A2|B:B1" of groups.
template<typename Entry>
QString summary(const QList<CatalogueGroup<Entry>> &groups)
{
    QStringList parts;
    for (const CatalogueGroup<Entry> &group : groups) {
        QStringList names;
        for (const Entry &entry : group.entries)
            names << entry.name;
        // Each group becomes title, a colon, then its entry names joined by commas, so a group
        // with no entries would read "A:". An empty list of groups joins to an empty string, which
        // is what the "not a list" and "empty" rows expect.
        parts << group.title + QLatin1Char(':') + names.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char('|'));
}

// The row of the top picker whose text is `name`.
ui::IndexPath findRow(CataloguePicker *picker, const QString &name)
{
    ui::TableView *table = picker->ListTableView();
    // Sections and rows are scanned in order, and the first row whose text matches wins. A name
    // found nowhere gives {-1, -1}, which the caller rejects by checking section >= 0.
    for (int s = 0; s < table->numberOfSections(); ++s) {
        for (int r = 0; r < table->numberOfRows(s); ++r) {
            const ui::IndexPath ip{s, r};
            if (picker->rowText(ip) == name)
                return ip;
        }
    }
    return ui::IndexPath{-1, -1};
}

// Returns true as soon as the picker leaves Loading, whether it ended Loaded or Failed, so callers
// still have to check which state it reached. Returns false only when LongWaitMs runs out first.
bool waitLoaded(CataloguePicker *picker)
{
    return QTest::qWaitFor([picker] { return picker->loadState() != CataloguePicker::LoadState::Loading; },
                           LongWaitMs);
}

} // namespace

class tst_CataloguePickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The local service is started once before all test functions and stopped after the last one.
    // Each test builds its own EditorFixture on top of it, and a failed start aborts the whole
    // run.
    void initTestCase() { QVERIFY(EditorFixture::startService()); }
    void cleanupTestCase() { EditorFixture::stopService(); }
    void groupsOfEveryShape_data();
    void groupsOfEveryShape();
    void choiceForms_data();
    void choiceForms();
    void chooseThroughTheScreens_data();
    void chooseThroughTheScreens();
    void sectionIndexOverTheWholeCatalogue();
    void leadFilterIndexSkipsTheAllRow();
    void failedAndEmptyLists_data();
    void failedAndEmptyLists();
    void replyAfterLeavingIsDropped();
};

// Each row names which reader to use ("brands", "models" or anything else for series), gives the
// parsed reply, and gives the expected summary. Brand records are merged by GroupName in order of
// first appearance. For example, the letters A, B, A yield "A:A1,A2|B:B1" whether the records come
// flat, grouped, or mixed.
void tst_CataloguePickers::groupsOfEveryShape_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("groups");

    QTest::newRow("flat brands in arrival order")
        << "brands"
        << json(R"([{"GroupName":"A","bs_Id":1,"bs_Name":"A1"},{"GroupName":"B","bs_Id":2,"bs_Name":"B1"},
                    {"GroupName":"A","bs_Id":3,"bs_Name":"A2"}])")
        << "A:A1,A2|B:B1";
    QTest::newRow("brand groups as the catalogue sends them")
        << "brands"
        << json(R"([{"GroupName":"A","Value":[{"bs_Id":1,"bs_Name":"A1"},{"bs_Id":3,"bs_Name":"A2"}]},
                    {"GroupName":"B","Value":[{"bs_Id":2,"bs_Name":"B1"}]}])")
        << "A:A1,A2|B:B1";
    QTest::newRow("a letter sent twice joins its first group")
        << "brands"
        << json(R"([{"GroupName":"A","Value":[{"bs_Name":"A1"}]},{"GroupName":"B","Value":[{"bs_Name":"B1"}]},
                    {"GroupName":"A","Value":[{"bs_Name":"A2"}]}])")
        << "A:A1,A2|B:B1";
    QTest::newRow("groups and flat brands mixed")
        << "brands" << json(R"([{"GroupName":"A","Value":[{"bs_Name":"A1"}]},{"GroupName":"B","bs_Name":"B1"},
                    {"GroupName":"A","bs_Name":"A2"}])")
        << "A:A1,A2|B:B1";
    // Numbers, strings, null and nested lists are dropped, as are the non-object items inside
    // Value and a Value that is no list. Group C has an empty Value and so produces no group at
    // all, leaving only "A:A1".
    QTest::newRow("junk in the brand list left out")
        << "brands"
        << json(
               R"([1,"x",null,[],{"GroupName":"A","Value":[2,{"bs_Name":"A1"},null]},{"GroupName":"B","Value":"x"},
                    {"GroupName":"C","Value":[]}])")
        << "A:A1";
    QTest::newRow("brand list not a list") << "brands" << json("not json") << "";
    QTest::newRow("brand list empty") << "brands" << json("[]") << "";
    // Models are grouped by car_YearType in order of first appearance, not sorted: 2014 comes
    // before 2013 because m1 arrives first.
    QTest::newRow("models by model year")
        << "models"
        << json(R"([{"car_Name":"m1","car_YearType":"2014"},{"car_Name":"m2","car_YearType":"2013"},
                    {"car_Name":"m3","car_YearType":"2014"}])")
        << "2014:m1,m3|2013:m2";
    // The numeric year 2014 lands in the same group as the string "2014", and the bare 7 in the
    // list is dropped.
    QTest::newRow("models with a number for the year")
        << "models"
        << json(R"([{"car_Name":"m1","car_YearType":2014},7,{"car_Name":"m2","car_YearType":"2014"}])")
        << "2014:m1,m2";
    // Series groups keep their BrandName titles and their order as sent, and the stray "x" item
    // between them is dropped.
    QTest::newRow("series groups kept as sent")
        << "series"
        << json(
               R"([{"BrandName":"一汽-大众","SerialDetail":[{"SerialName":"速腾"},{"SerialName":"迈腾"}]},"x",
                    {"BrandName":"上汽大众","SerialDetail":[{"SerialName":"帕萨特"}]}])")
        << "一汽-大众:速腾,迈腾|上汽大众:帕萨特";
}

void tst_CataloguePickers::groupsOfEveryShape()
{
    QFETCH(QString, list);
    QFETCH(QVariant, data);
    QFETCH(QString, groups);
    QString got;
    // Models go through two steps: models() reads the records, then modelsByYear() groups them.
    // Brands and series each need a single call.
    if (list == QLatin1String("brands"))
        got = summary(CatalogueEntries::brandGroups(data));
    else if (list == QLatin1String("models"))
        got = summary(CatalogueEntries::modelsByYear(CatalogueEntries::models(data)));
    else
        got = summary(CatalogueEntries::seriesGroups(data));
    QCOMPARE(got, groups);
}

// The stored column is the value as kept on the record. The names column joins brand, series and
// model with "/". sameBack says whether toVariant() must equal the stored value exactly.
void tst_CataloguePickers::choiceForms_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<CheXingChoice::Kind>("kind");
    QTest::addColumn<QString>("names"); // brand/series/model
    QTest::addColumn<bool>("sameBack"); // toVariant() gives the stored value again

    const QVariantMap brand{{QStringLiteral("bs_Id"), 9},
                            {QStringLiteral("bs_Name"), QStringLiteral("大众")}};
    const QVariantMap series{{QStringLiteral("SerialID"), 901},
                             {QStringLiteral("SerialName"), QStringLiteral("速腾")}};
    const QVariantMap model{{QStringLiteral("car_Id"), 9011},
                            {QStringLiteral("car_Name"), QStringLiteral("2013款 1.6L 手动时尚型")},
                            {QStringLiteral("car_YearType"), QStringLiteral("2013")}};
    const QString p = QStringLiteral("pinpai"), s = QStringLiteral("chexi"), m = QStringLiteral("chexing");

    // The dealer-named text reads as DealerNamed and round-trips to the same string. Any other
    // text falls back to All and does not round-trip.
    QTest::newRow("dealer-named model")
        << QVariant(QStringLiteral("新建车型")) << CheXingChoice::Kind::DealerNamed << "//" << true;
    // Both no value and an empty map read as All, but only no value round-trips. So toVariant() of
    // an All choice compares equal to an empty QVariant, not to an empty map.
    QTest::newRow("no value") << QVariant() << CheXingChoice::Kind::All << "//" << true;
    QTest::newRow("empty dictionary") << QVariant(QVariantMap()) << CheXingChoice::Kind::All << "//" << false;
    QTest::newRow("other text") << QVariant(QStringLiteral("大众")) << CheXingChoice::Kind::All << "//"
                                << false;
    // A map with no brand entry is taken as a bare model record, so only the model name is filled.
    QTest::newRow("bare model record")
        << QVariant(model) << CheXingChoice::Kind::ModelOnly << "//2013款 1.6L 手动时尚型" << true;
    // An empty brand map counts as no brand, so the whole map is read as the model record and its
    // car_Name "X" becomes the model name.
    QTest::newRow("empty brand entry reads as a model record")
        << QVariant(QVariantMap{{p, QVariantMap()}, {QStringLiteral("car_Name"), QStringLiteral("X")}})
        << CheXingChoice::Kind::ModelOnly << "//X" << true;
    // A full choice nests the three catalogue records under the pinpai, chexi and chexing keys.
    // Brand-only and brand-and-series choices simply leave out the later keys.
    QTest::newRow("full choice") << QVariant(QVariantMap{{p, brand}, {s, series}, {m, model}})
                                 << CheXingChoice::Kind::Full << "大众/速腾/2013款 1.6L 手动时尚型" << true;
    QTest::newRow("brand only") << QVariant(QVariantMap{{p, brand}}) << CheXingChoice::Kind::Brand << "大众//"
                                << true;
    QTest::newRow("brand and series") << QVariant(QVariantMap{{p, brand}, {s, series}})
                                      << CheXingChoice::Kind::BrandSeries << "大众/速腾/" << true;
}

void tst_CataloguePickers::choiceForms()
{
    QFETCH(QVariant, stored);
    QFETCH(CheXingChoice::Kind, kind);
    QFETCH(QString, names);
    QFETCH(bool, sameBack);
    const CheXingChoice choice = CheXingChoice::fromVariant(stored);
    QCOMPARE(choice.kind(), kind);
    QCOMPARE(choice.brandName() + QLatin1Char('/') + choice.seriesName() + QLatin1Char('/') +
                 choice.modelName(),
             names);
    if (sameBack)
        QCOMPARE(choice.toVariant(), stored);
    // Even when the stored value does not come back exactly, reading toVariant() again must give
    // an equal choice.
    QCOMPARE(CheXingChoice::fromVariant(choice.toVariant()), choice);
}

// steps lists the screen actions in order. calls is how many times the choice callback fires, and
// depth is the stack size at the end, where 1 means only the fixture's own root screen is left.
void tst_CataloguePickers::chooseThroughTheScreens_data()
{
    QTest::addColumn<QString>("mode"); // editor, lead (lead filter), lead100 (lead type "100")
    QTest::addColumn<QString>("start"); // brands, or the models of series 901
    QTest::addColumn<QStringList>("steps"); // a row's text, "back" or "new"
    QTest::addColumn<int>("calls");
    QTest::addColumn<CheXingChoice::Kind>("kind");
    QTest::addColumn<QString>("names"); // brand/series/model
    QTest::addColumn<int>("depth"); // screens left on the stack

    using K = CheXingChoice::Kind;
    const QString model2013 = QStringLiteral("2013款 1.6L 手动时尚型");
    // A full pick fires the callback once and pops every picker, leaving depth 1.
    QTest::newRow("brand, series and model") << "editor"
                                             << "brands" << QStringList{"大众", "速腾", model2013} << 1
                                             << K::Full << "大众/速腾/" + model2013 << 1;
    QTest::newRow("a large maker deep in the lists")
        << "editor"
        << "brands" << QStringList{"长安", "长安C13", "2014款 1.5T 自动豪华型"} << 1 << K::Full
        << "长安/长安C13/2014款 1.5T 自动豪华型" << 1;
    // Starting on the models of series 901 and picking a row gives ModelOnly, with no brand or
    // series names.
    QTest::newRow("models of a known series") << "editor"
                                              << "models" << QStringList{"2014款 1.4TSI 自动豪华型"} << 1
                                              << K::ModelOnly << "//2014款 1.4TSI 自动豪华型" << 1;
    QTest::newRow("dealer names the model")
        << "editor"
        << "brands" << QStringList{"new"} << 1 << K::DealerNamed << "//" << 1;
    QTest::newRow("back from the brands") << "editor"
                                          << "brands" << QStringList{"back"} << 0 << K::All << "//" << 1;
    // Backing out of series never fires the callback and leaves the brand picker on the stack, so
    // depth is 2. Backing out of models three times, as in the next rows, pops models, series and
    // brands.
    QTest::newRow("back from the series")
        << "editor"
        << "brands" << QStringList{"大众", "back"} << 0 << K::All << "//" << 2;
    QTest::newRow("back from the models")
        << "editor"
        << "brands" << QStringList{"大众", "速腾", "back", "back", "back"} << 0 << K::All << "//" << 1;
    QTest::newRow("back from models opened on a series")
        << "editor"
        << "models" << QStringList{"back"} << 0 << K::All << "//" << 1;
    // With the lead filter, each list starts with an "all" row, and tapping it ends the choice
    // instead of opening the next list. Tapping it on brands gives All, on series gives Brand, and
    // on models gives BrandSeries. Unlike back, this still counts as one call.
    QTest::newRow("lead filter: all brands") << "lead"
                                             << "brands" << QStringList{"全部"} << 1 << K::All << "//" << 1;
    QTest::newRow("lead filter: a brand, all series")
        << "lead"
        << "brands" << QStringList{"大众", "全部"} << 1 << K::Brand << "大众//" << 1;
    QTest::newRow("lead filter: a brand and series, all models")
        << "lead"
        << "brands" << QStringList{"大众", "速腾", "全部"} << 1 << K::BrandSeries << "大众/速腾/" << 1;
    QTest::newRow("lead filter: a model") << "lead"
                                          << "brands" << QStringList{"大众", "速腾", model2013} << 1
                                          << K::Full << "大众/速腾/" + model2013 << 1;
    // With lead type "100", choosing a series ends the choice with BrandSeries and does not open a
    // model list.
    QTest::newRow("lead type 100 stops at the series")
        << "lead100"
        << "brands" << QStringList{"大众", "速腾"} << 1 << K::BrandSeries << "大众/速腾/" << 1;
}

void tst_CataloguePickers::chooseThroughTheScreens()
{
    QFETCH(QString, mode);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(int, calls);
    QFETCH(CheXingChoice::Kind, kind);
    QFETCH(QString, names);
    QFETCH(int, depth);

    EditorFixture f;
    QVERIFY(f.serviceUp);
    // Editor mode uses default options. Both lead modes use leadFilter, with type "100" for
    // lead100 and "3" otherwise.
    const CataloguePickerOptions options =
        mode == QLatin1String("editor")
            ? CataloguePickerOptions()
            : CataloguePickerOptions::leadFilter(mode == QLatin1String("lead100") ? QStringLiteral("100")
                                                                                  : QStringLiteral("3"));
    CataloguePicker *first = nullptr;
    if (start == QLatin1String("brands"))
        first = new PinPaiController(options);
    else
        first = new CheXingController(QStringLiteral("901"), options);
    QList<CheXingChoice> got;
    QList<int> stackAtCall;
    // Besides each choice, the callback records the stack size at the moment it fires, so the test
    // can tell whether the pickers were still pushed then.
    first->chooseCheXing([&](const CheXingChoice &c) {
        got << c;
        stackAtCall << int(f.nav->viewControllers().size());
    });
    f.nav->pushViewController(first, true);

    // The stack starts at 2: the fixture's root screen plus the first picker.
    int expectedDepth = 2;
    QVERIFY(f.settle(expectedDepth));
    for (const QString &step : steps) {
        // Every step acts on whatever picker is on top, and only after its list has loaded. A
        // Failed load stops the test at that step.
        auto *top = qobject_cast<CataloguePicker *>(f.nav->topViewController());
        QVERIFY2(top, qPrintable(step));
        QVERIFY(waitLoaded(top));
        QCOMPARE(top->loadState(), CataloguePicker::LoadState::Loaded);
        if (step == QLatin1String("back")) {
            EditorFixture::tapBack(top);
            --expectedDepth;
        } else if (step == QLatin1String("new")) {
            ui::Button *button = EditorFixture::rightButton(top);
            QVERIFY(button);
            QCOMPARE(button->title(), QStringLiteral("新建车型"));
            QVERIFY(PhoneFixture::tap(button));
            expectedDepth = 1;
        } else {
            const ui::IndexPath ip = findRow(top, step);
            QVERIFY2(ip.section >= 0, qPrintable(step));
            EditorFixture::tapRow(top->ListTableView(), ip);
            // Until the callback has fired, a row tap pushes the next picker and the depth grows
            // by one. Once it fires, the pickers are popped to depth 1. For example, brand gives
            // 3, series gives 4, and model gives 1.
            expectedDepth = got.isEmpty() ? expectedDepth + 1 : 1;
        }
        QVERIFY2(f.settle(expectedDepth), qPrintable(step));
    }
    QCOMPARE(int(f.nav->viewControllers().size()), depth);
    QCOMPARE(got.size(), calls);
    // Rows that only go back have no choice left to check.
    if (calls == 0)
        return;
    QCOMPARE(got.first().kind(), kind);
    QCOMPARE(got.first().brandName() + QLatin1Char('/') + got.first().seriesName() + QLatin1Char('/') +
                 got.first().modelName(),
             names);
    // The opener hears the choice while the pickers are still on the stack.
    QVERIFY(stackAtCall.first() > 1);
    // Records go on as the catalogue sent them, ids included.
    if (kind == CheXingChoice::Kind::Full) {
        // A full choice carries non-empty ids for brand, series and model, and the model record
        // keeps its car_YearType field.
        QVERIFY(!got.first().brandId().isEmpty());
        QVERIFY(!got.first().seriesId().isEmpty());
        QVERIFY(!got.first().modelId().isEmpty());
        QVERIFY(got.first().chexing().fields.contains(QStringLiteral("car_YearType")));
    }
}

void tst_CataloguePickers::sectionIndexOverTheWholeCatalogue()
{
    EditorFixture f;
    QVERIFY(f.serviceUp);
    auto *brands = new PinPaiController;
    f.push(brands);
    QVERIFY(waitLoaded(brands));
    // The brand picker's title and its loading text are fixed strings.
    QCOMPARE(brands->title(), QStringLiteral("品牌选择"));
    QCOMPARE(brands->loadingView()->getLoadingText(), QStringLiteral("获取品牌列表中"));

    ui::TableView *table = brands->ListTableView();
    const QStringList index = table->sectionIndexTitles();
    // The live catalogue gives at least 20 index letters from A to Z. Each index entry g equals
    // group title g, so in editor mode the index and the sections line up one to one. The groups
    // hold at least 150 brands in total.
    QVERIFY2(index.size() >= 20, qPrintable(index.join(QLatin1Char(' '))));
    QCOMPARE(index.first(), QStringLiteral("A"));
    QCOMPARE(index.last(), QStringLiteral("Z"));
    int count = 0;
    for (int g = 0; g < brands->groupCount(); ++g) {
        QCOMPARE(brands->groupTitle(g), index.at(g));
        count += brands->entryCount(g);
    }
    QVERIFY2(count >= 150, qPrintable(QString::number(count)));

    // Header and row as the dealer sees them.
    QCOMPARE(table->rectForHeader(0).height(), 25.0);
    QCOMPARE(table->rectForRow({0, 0}).height(), 44.0);
    QWidget *header = table->headerView(0);
    QVERIFY(header);
    auto *title = header->findChild<PQLabel *>();
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("A"));
    QCOMPARE(title->geometry(), QRect(10, 2, 30, 21));
    // Cells use the "cellName" reuse identifier, and the first row of section A shows the first
    // brand sent.
    ui::TableViewCell *cell = table->cellForRow({0, 0});
    QVERIFY(cell);
    QCOMPARE(cell->reuseIdentifier(), QStringLiteral("cellName"));
    QCOMPARE(cell->textLabel()->text(), QStringLiteral("奥迪"));

    // The last index entry scrolls its section into sight.
    QCOMPARE(table->contentOffset().y(), 0.0);
    table->tapSectionIndex(int(index.size()) - 1);
    QVERIFY(table->contentOffset().y() > 0);
    const QList<ui::IndexPath> visible = table->indexPathsForVisibleRows();
    QVERIFY(!visible.isEmpty());
    QCOMPARE(visible.last().section, int(index.size()) - 1);
}

void tst_CataloguePickers::leadFilterIndexSkipsTheAllRow()
{
    EditorFixture f;
    QVERIFY(f.serviceUp);
    // Under the lead filter there is no right button. Section 0 holds only the "all" row, with a
    // zero-height header.
    auto *brands = new PinPaiController(CataloguePickerOptions::leadFilter(QStringLiteral("3")));
    f.push(brands);
    QVERIFY(waitLoaded(brands));
    ui::TableView *table = brands->ListTableView();
    QVERIFY(!EditorFixture::rightButton(brands));
    QCOMPARE(table->numberOfRows(0), 1);
    QCOMPARE(table->rectForHeader(0).height(), 0.0);
    QCOMPARE(table->cellForRow({0, 0})->textLabel()->text(), QStringLiteral("全部"));
    QCOMPARE(table->sectionIndexTitles().first(), QStringLiteral("A"));
    // The index still starts at A, but A maps to section 1 rather than 0. So the index letters are
    // offset past the "all" section, unlike the editor picker, where index g is group g.
    QCOMPARE(brands->sectionForSectionIndexTitle(table, QStringLiteral("A"), 0), 1);
}

void tst_CataloguePickers::failedAndEmptyLists_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<sim::SimFault>("fault");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("placeholder");

    // A reply with Result 1 and an empty Data list is the "none" case. Data that is no list is
    // treated the same way: no toast, and the placeholder shows "nothing found".
    const auto empty = sim::SimFault::reply(200, R"({"Result":1,"Data":[]})");
    // Placeholder 2 is the network-problem text, shown together with a failure toast. This covers
    // an HTML 500, a reply with Result 0, non-JSON text and an empty 500.
    QTest::newRow("brands: server error") << "brands" << sim::SimFault::html500() << "获取品牌列表失败" << 2;
    QTest::newRow("brands: refused") << "brands" << sim::SimFault::reply(200, R"({"Result":0,"Msg":"x"})")
                                     << "获取品牌列表失败" << 2;
    QTest::newRow("brands: none") << "brands" << empty << "" << 1;
    QTest::newRow("brands: Data not a list")
        << "brands" << sim::SimFault::reply(200, R"({"Result":1,"Data":"x"})") << "" << 1;
    QTest::newRow("series: not JSON") << "series" << sim::SimFault::notJson() << "获取车系列表失败" << 2;
    QTest::newRow("series: none") << "series" << empty << "" << 1;
    QTest::newRow("models: server error") << "models" << sim::SimFault::empty500() << "获取车型列表失败" << 2;
    QTest::newRow("models: none") << "models" << empty << "" << 1;
}

void tst_CataloguePickers::failedAndEmptyLists()
{
    QFETCH(QString, screen);
    QFETCH(sim::SimFault, fault);
    QFETCH(QString, toast);
    QFETCH(int, placeholder);

    EditorFixture f;
    QVERIFY(f.serviceUp);
    // The next request to the catalogue path returns the given fault. All three pickers fetch
    // through that same path.
    f.harness->sim().failNext(QStringLiteral("pinggu/cartype.ashx"), fault);
    CataloguePicker *picker = nullptr;
    // Series are loaded for brand 9 and models for series 901, as in the other tests.
    if (screen == QLatin1String("brands"))
        picker = new PinPaiController;
    else if (screen == QLatin1String("series"))
        picker = new CheXiController(QStringLiteral("9"));
    else
        picker = new CheXingController(QStringLiteral("901"));
    f.push(picker);
    QVERIFY(waitLoaded(picker));
    // An empty toast column means the load counts as Loaded. Any toast means Failed, and it must
    // be the only toast recorded.
    QCOMPARE(picker->loadState(),
             toast.isEmpty() ? CataloguePicker::LoadState::Loaded : CataloguePicker::LoadState::Failed);
    QCOMPARE(ToastRecord::texts(), toast.isEmpty() ? QStringList() : QStringList{toast});
    // Both outcomes hide the table, show the no-info view with its placeholder text, keep zero
    // groups, and finally take down the loading view.
    QVERIFY(picker->noInfoView());
    const QString text = placeholder == 2 ? QStringLiteral("网络好像有问题哦!~")
                                          : QStringLiteral("抱歉~没有找到相关的内容哦~");
    QCOMPARE(picker->noInfoView()->findChild<PQLabel *>()->text(), text);
    QVERIFY(picker->ListTableView()->isHidden());
    QCOMPARE(picker->groupCount(), 0);
    QVERIFY(QTest::qWaitFor([picker] { return !picker->loadingView()->isShown(); }, LongWaitMs));
}

void tst_CataloguePickers::replyAfterLeavingIsDropped()
{
    EditorFixture f;
    QVERIFY(f.serviceUp);
    // The hold fault keeps the next catalogue request unanswered until releaseHeld() is called.
    f.harness->sim().failNext(QStringLiteral("pinggu/cartype.ashx"), sim::SimFault::hold());
    int calls = 0;
    // QPointer turns null when the controller is destroyed, which lets the test wait for the
    // popped picker to be deleted before the reply arrives.
    QPointer<PinPaiController> brands = new PinPaiController;
    brands->chooseCheXing([&calls](const CheXingChoice &) { ++calls; });
    f.push(brands);
    QVERIFY(f.settle(2));
    QTRY_COMPARE_WITH_TIMEOUT(f.harness->sim().heldCount(), 1, LongWaitMs); // the service holds the request
    // The loading view's mask covers the bar while the list loads: the press goes straight to
    // the back button, as a pop while loading does.
    QTest::mouseClick(brands->navigationItem()->leftBarButtonItem()->customView(), Qt::LeftButton);
    QVERIFY(f.settle(1));
    // The held reply is released only after the picker is gone. So when it arrives, no callback
    // may fire and no toast may appear.
    QTRY_VERIFY_WITH_TIMEOUT(!brands, LongWaitMs);
    f.harness->sim().releaseHeld();
    QVERIFY(SimHarness::waitUntilAnswered()); // the released reply has come, and was dropped
    QCOMPARE(calls, 0);
    QVERIFY(ToastRecord::texts().isEmpty());
}

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp file rather
// than in a header.
QTEST_MAIN(tst_CataloguePickers)
#include "tst_CataloguePickers.moc"
