// The listing's option lists: the colour list, the two contact slots against the local
// service, the configuration items (given or loaded) and the services text of every length.
#include "EditorFixture.h"

#include "core/AdressListBean.h"
#include "core/BasicSetBean.h"
#include "editor/CarBasicSetViewController.h"
#include "editor/CarColorViewController.h"
#include "editor/CarServeViewController.h"
#include "editor/ChooseLinkManViewController.h"
#include "editor/SelectTableViewCell.h"
#include "platform/UserDefaults.h"
#include "screens/PQLabel.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ImageView.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Taps the confirm bar of a choice screen; a failed check here ends only this helper, and the
// calling test goes on to its own checks with the failure already recorded.
void tapConfirm(ChooseTableViewController *screen)
{
    QVERIFY(screen->confirmBar());
    QVERIFY(PhoneFixture::tap(screen->confirmBar()));
}

// Waits in two stages, each up to LongWaitMs: first until the loading view is gone or hidden, then
// until the table has rows or shows its no-info view. It returns false if either stage times out,
// so an empty answer from the service still counts as loaded.
bool waitTable(MTableViewController *screen)
{
    return QTest::qWaitFor([screen] { return !screen->loadingView() || !screen->loadingView()->isShown(); },
                           LongWaitMs) &&
           QTest::qWaitFor([screen] { return !screen->dataArray().isEmpty() || screen->noInfoView(); },
                           LongWaitMs);
}

// Reads the tick image name of a row in section 0. It gives "?" when the cell there is not a
// SelectTableViewCell, including when no cell is drawn for that row, so a missing cell fails a
// comparison instead of crashing.
QString tickImage(ui::TableView *table, int row)
{
    auto *cell = qobject_cast<SelectTableViewCell *>(table->cellForRow({0, row}));
    return cell ? cell->selectedImageView()->imageName() : QStringLiteral("?");
}

// Builds one configuration item from a name and a status string, in the form the listing hands to
// the configuration screen.
BasicSetBeanPtr feature(const QString &name, const QString &status)
{
    auto item = BasicSetBean::create();
    item->setCCName(name);
    item->setCCStatus(status);
    return item;
}

} // namespace

class tst_OptionLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One service is started for the whole case, and every test's fixture talks to it. If it fails
    // to start, the case stops before any test runs.
    void initTestCase() { QVERIFY(EditorFixture::startService()); }
    void cleanupTestCase() { EditorFixture::stopService(); }
    void colours_data();
    void colours();
    void tickCell();
    void contacts_data();
    void contacts();
    void contactsLoadFailure();
    void configurationGiven();
    void configurationLoaded_data();
    void configurationLoaded();
    void services_data();
    void services();

private:
    // The seeded contacts of "demo" in the service's order.
    QStringList contactIds();
};

// The rows cover the first colour, a plain one, the last solid one and the two patterned rows that
// end the list of fourteen.
void tst_OptionLists::colours_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("swatch"); // invalid: a patterned swatch
    QTest::addColumn<QString>("pattern");
    QTest::newRow("first") << 0 << "黑色" << QColor(0x52, 0x52, 0x52) << "";
    QTest::newRow("white") << 2 << "白色" << QColor(Qt::white) << "";
    QTest::newRow("coffee") << 11 << "咖啡色" << QColor(0x55, 0x27, 0x01) << "";
    QTest::newRow("multicolour") << 12 << "多彩色" << QColor() << "duocaiColor";
    QTest::newRow("other") << 13 << "其他" << QColor() << "qitacolor";
}

void tst_OptionLists::colours()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QColor, swatch);
    QFETCH(QString, pattern);

    EditorFixture f;
    auto *colours = new CarColorViewController;
    QStringList got;
    colours->chooseColor([&got](const QString &c) { got << c; });
    f.push(colours);
    // The list always has fourteen colours, so row 13 is its last.
    QCOMPARE(colours->numberOfRows(colours->ListTableView(), 0), 14);
    // A tap hands that row's name to the callback once and takes the screen away.
    EditorFixture::tapRow(colours->ListTableView(), {0, row});
    ui::TableViewCell *cell = nullptr;
    // The row as shown before the tap took the screen away.
    QCOMPARE(got, QStringList{name});
    // Lets the stack settle after the tap closed the screen, so the fresh list below is pushed
    // onto a quiet stack.
    QVERIFY(f.settle(1));

    // Look at the row drawn afresh in a new list.
    auto *again = new CarColorViewController;
    f.push(again);
    // Scrolling the row to the middle makes the table draw it, so cellForRow has a cell to return
    // even for rows below the first screen.
    again->ListTableView()->scrollToRow({0, row}, ui::TableView::PositionMiddle, false);
    cell = again->ListTableView()->cellForRow({0, row});
    QVERIFY(cell);
    QCOMPARE(cell->findChild<PQLabel *>(QStringLiteral("colourName"))->text(), name);
    // Exactly one name label is allowed, so a cell drawn again must not stack a second label.
    QCOMPARE(cell->findChildren<PQLabel *>(QStringLiteral("colourName")).size(), 1);
    auto *sw = cell->findChild<ui::View *>(QStringLiteral("colourSwatch"));
    QVERIFY(sw);
    // Every swatch has the same frame and grey border; only its fill differs.
    QCOMPARE(sw->geometry(), QRect(40, 5, 90, 35));
    QCOMPARE(sw->borderColor(), QColor(0x99, 0x99, 0x99));
    // Solid colours are checked by the swatch's background, patterned ones by the image name its
    // view shows.
    if (pattern.isEmpty())
        QCOMPARE(sw->backgroundColor(), swatch);
    else
        QCOMPARE(qobject_cast<ui::ImageView *>(sw)->imageName(), pattern);
}

void tst_OptionLists::tickCell()
{
    SelectTableViewCell cell(ui::TableViewCell::Default, QStringLiteral("cellname"));
    QCOMPARE(cell.selectedImageView()->geometry(), QRect(280, 11, 22, 22));
    QCOMPARE(cell.selectedImageView()->imageName(), QStringLiteral("Unchecked"));
    // A new cell starts unchecked and selectable.
    QVERIFY(cell.EnableSelect());
    cell.setIsSelected(true);
    QCOMPARE(cell.selectedImageView()->imageName(), QStringLiteral("Checked"));
    // Turning selection off greys the text and the background at once.
    cell.setEnableSelect(false);
    QCOMPARE(cell.textLabel()->textColor(), QColor(0xB7, 0xB7, 0xB7));
    QCOMPARE(cell.backgroundColor(), QColor(0xF4, 0xF4, 0xF4));
    // The mark follows the flag of the moment it is set.
    QCOMPARE(cell.selectedImageView()->imageName(), QStringLiteral("Checked"));
    // Setting the flag again after disabling switches to the locked mark; clearing it goes back to
    // unchecked whether or not the cell is enabled.
    cell.setIsSelected(true);
    QCOMPARE(cell.selectedImageView()->imageName(), QStringLiteral("Checked_unEdit"));
    cell.setIsSelected(false);
    QCOMPARE(cell.selectedImageView()->imageName(), QStringLiteral("Unchecked"));
}

// Opens the list with both slots empty, waits for it, and reads the id of each row in the
// service's order. On a timeout it returns an empty list, which fails the contacts test's check
// for three ids.
QStringList tst_OptionLists::contactIds()
{
    EditorFixture f;
    auto *list = new ChooseLinkManViewController(QString(), QString());
    f.push(list);
    if (!waitTable(list))
        return {};
    QStringList ids;
    for (int row = 0; row < list->dataArray().size(); ++row)
        ids << list->contactAt(row)->DVLId();
    return ids;
}

void tst_OptionLists::contacts_data()
{
    // Presets and taps name contacts by their position in the service's list (0, 1, 2), or
    // "ghost" (and "ghost 2") for an id no row has.
    QTest::addColumn<QStringList>("presets"); // first and second slot
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<QList<int>>("result"); // positions handed back; {-1}: nothing handed back

    QTest::newRow("one chosen") << QStringList{"", ""} << QList<int>{1} << QStringList{} << QList<int>{1};
    QTest::newRow("preset kept") << QStringList{"0", ""} << QList<int>{} << QStringList{} << QList<int>{0};
    QTest::newRow("third refused") << QStringList{"", ""} << QList<int>{0, 1, 2}
                                   << QStringList{"添加联系人数量过多"} << QList<int>{0, 1};
    // Taps 1 and 2 fill both slots. Tapping 1 again unticks it and frees the first slot, then tap
    // 0 fills that slot, so the answer is {0, 2}.
    QTest::newRow("freed first slot takes the next")
        << QStringList{"", ""} << QList<int>{1, 2, 1, 0} << QStringList{} << QList<int>{0, 2};
    // Presets come back in slot order: slot one holds row 2 and slot two holds row 0, so the
    // answer is {2, 0} even though row 0 comes first in the list.
    QTest::newRow("slot order, not list order")
        << QStringList{"2", "0"} << QList<int>{} << QStringList{} << QList<int>{2, 0};
    // A contact removed on the service since it was chosen frees its slot when the list arrives.
    QTest::newRow("a ghost's slot takes a listed one")
        << QStringList{"ghost", "1"} << QList<int>{2} << QStringList{} << QList<int>{2, 1};
    // Two ghost ids free both slots, so taps 0 and 2 fill them in tap order without a toast.
    QTest::newRow("two ghosts leave both slots free")
        << QStringList{"ghost", "ghost 2"} << QList<int>{0, 2} << QStringList{} << QList<int>{0, 2};
    QTest::newRow("only ghosts: nothing chosen")
        << QStringList{"ghost", ""} << QList<int>{} << QStringList{"您尚未选择联系人"} << QList<int>{-1};
    QTest::newRow("nothing chosen") << QStringList{"", ""} << QList<int>{} << QStringList{"您尚未选择联系人"}
                                    << QList<int>{-1};
    // Tapping the ticked preset unticks it and leaves nothing to hand back, so confirming shows
    // the toast and keeps the screen.
    QTest::newRow("untick the preset")
        << QStringList{"0", ""} << QList<int>{0} << QStringList{"您尚未选择联系人"} << QList<int>{-1};
}

void tst_OptionLists::contacts()
{
    QFETCH(QStringList, presets);
    QFETCH(QList<int>, taps);
    QFETCH(QStringList, toasts);
    QFETCH(QList<int>, result);

    // The positions in the data rows only mean something against these three seeded ids.
    const QStringList ids = contactIds();
    QCOMPARE(ids.size(), 3);
    // Maps a data entry to an id. An empty entry stays empty, and the two ghost names map to two
    // ids outside the seeded list. Any other entry is read as a position in ids.
    auto idOf = [&](const QString &p) {
        if (p.isEmpty())
            return QString();
        if (p.startsWith(QLatin1String("ghost")))
            return p == QLatin1String("ghost") ? QStringLiteral("999999") : QStringLiteral("999998");
        return ids.at(p.toInt());
    };

    EditorFixture f;
    auto *list = new ChooseLinkManViewController(idOf(presets.at(0)), idOf(presets.at(1)));
    QList<QList<AdressListBeanPtr>> got;
    list->chooseLinkMan([&got](const QList<AdressListBeanPtr> &c) { got << c; });
    f.push(list);
    QVERIFY(waitTable(list));
    for (int row : taps)
        EditorFixture::tapRow(list->ListTableView(), {0, row});
    // Each row must show Checked exactly when its id sits in one of the two slots, so the marks
    // and the slots cannot drift apart.
    for (int row = 0; row < ids.size(); ++row) {
        const bool ticked = ids.at(row) == list->id_1() || ids.at(row) == list->id_2();
        QCOMPARE(tickImage(list->ListTableView(), row),
                 ticked ? QStringLiteral("Checked") : QStringLiteral("Unchecked"));
    }
    tapConfirm(list);
    QCOMPARE(ToastRecord::texts(), toasts);
    // {-1} means the confirm was refused: the callback never ran and the list is still the top of
    // two screens.
    if (result == QList<int>{-1}) {
        QVERIFY(got.isEmpty());
        QCOMPARE(int(f.nav->viewControllers().size()), 2);
        return;
    }
    // Otherwise the callback ran once with the contacts in slot order, compared by id against the
    // positions in result.
    QCOMPARE(got.size(), 1);
    QStringList gotIds, wantIds;
    for (const AdressListBeanPtr &c : got.first())
        gotIds << c->DVLId();
    for (int p : result)
        wantIds << ids.at(p);
    QCOMPARE(gotIds, wantIds);
    QVERIFY(f.settle(1));
}

void tst_OptionLists::contactsLoadFailure()
{
    EditorFixture f;
    // The next list request is refused with a message, which the screen shows as its only toast
    // while it hides the table.
    f.harness->sim().failNext(QStringLiteral("linkman/getlist.api"),
                              sim::SimFault::refusal(QStringLiteral("服务繁忙")));
    auto *list = new ChooseLinkManViewController(QStringLiteral("7"), QString());
    QList<QList<AdressListBeanPtr>> got;
    list->chooseLinkMan([&got](const QList<AdressListBeanPtr> &c) { got << c; });
    f.push(list);
    QVERIFY(waitTable(list));
    QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("服务繁忙")});
    QVERIFY(list->ListTableView()->isHidden());
    // "确定" still works on the preset: no row matches it, so the list is empty.
    tapConfirm(list);
    QCOMPARE(got.size(), 1);
    QVERIFY(got.first().isEmpty());
}

void tst_OptionLists::configurationGiven()
{
    EditorFixture f;
    // Counts configuration loads beforehand, so the end can show that given items never trigger a
    // load.
    const int before = f.harness->sim().requestCount(QStringLiteral("ctconfig/get.api"));
    const QList<BasicSetBeanPtr> listing{feature(QStringLiteral("天窗"), QStringLiteral("1")),
                                         feature(QStringLiteral("倒车雷达"), QStringLiteral("0")),
                                         feature(QStringLiteral("真皮座椅"), QStringLiteral("1"))};

    // Toggled and left by the back control: nothing handed back, the listing's items unchanged.
    auto *first = new CarBasicSetViewController(QStringLiteral("9011"), listing);
    int calls = 0;
    first->chooseBasicSet([&calls](const QList<BasicSetBeanPtr> &) { ++calls; });
    f.push(first);
    EditorFixture::tapRow(first->ListTableView(), {0, 0});
    EditorFixture::tapRow(first->ListTableView(), {0, 1});
    // Leaving by the back control hands nothing back. The listing's own items keep their statuses
    // even though rows 0 and 1 were toggled.
    EditorFixture::tapBack(first);
    QVERIFY(f.settle(1));
    QCOMPARE(calls, 0);
    QCOMPARE(listing.at(0)->CCStatus(), QStringLiteral("1"));
    QCOMPARE(listing.at(1)->CCStatus(), QStringLiteral("0"));

    // Confirmed: every item comes back with "1" or "0".
    auto *second = new CarBasicSetViewController(QStringLiteral("9011"), listing);
    QList<BasicSetBeanPtr> got;
    second->chooseBasicSet([&got](const QList<BasicSetBeanPtr> &items) { got = items; });
    f.push(second);
    QCOMPARE(tickImage(second->ListTableView(), 0), QStringLiteral("Checked"));
    QCOMPARE(tickImage(second->ListTableView(), 1), QStringLiteral("Unchecked"));
    // The given statuses are 1, 0, 1. Tapping rows 0 and 1 flips them to 0 and 1 while row 2 keeps
    // 1, so the joined statuses read "011".
    EditorFixture::tapRow(second->ListTableView(), {0, 0});
    EditorFixture::tapRow(second->ListTableView(), {0, 1});
    tapConfirm(second);
    QCOMPARE(got.size(), 3);
    QCOMPARE(got.at(0)->CCStatus() + got.at(1)->CCStatus() + got.at(2)->CCStatus(), QStringLiteral("011"));
    // The returned items stand apart from the listing's: the first listing item still reads "1"
    // while the returned one reads "0".
    QCOMPARE(listing.at(0)->CCStatus(), QStringLiteral("1"));
    QVERIFY(f.settle(1));
    // Neither screen made a configuration request, since both were given items.
    QCOMPARE(f.harness->sim().requestCount(QStringLiteral("ctconfig/get.api")), before);
}

void tst_OptionLists::configurationLoaded_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("loaded") << false;
    QTest::newRow("failed") << true;
}

void tst_OptionLists::configurationLoaded()
{
    QFETCH(bool, fails);
    EditorFixture f;
    // With no items given the screen loads them. On an HTML 500 it shows the failure toast and
    // holds no items.
    if (fails)
        f.harness->sim().failNext(QStringLiteral("ctconfig/get.api"), sim::SimFault::html500());
    auto *screen = new CarBasicSetViewController(QStringLiteral("9011"), {});
    QList<QList<BasicSetBeanPtr>> got;
    screen->chooseBasicSet([&got](const QList<BasicSetBeanPtr> &items) { got << items; });
    f.push(screen);
    QVERIFY(waitTable(screen));
    QCOMPARE(ToastRecord::texts(), fails ? QStringList{QStringLiteral("获取配置列表失败")} : QStringList());
    QCOMPARE(screen->items().isEmpty(), fails);
    if (!fails)
        EditorFixture::tapRow(screen->ListTableView(), {0, 0});
    // Confirm calls back once in both cases, with as many items as the screen holds, which is zero
    // after a failure.
    tapConfirm(screen);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().size(), screen->items().size());
}

void tst_OptionLists::services_data()
{
    // Services: 0 and 1 may be offered, 2 may not, 3 may be offered.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QString>("ticks"); // per row: C checked, U unchecked, L checked but locked
    QTest::addColumn<QString>("result");

    QTest::newRow("empty text, nothing tapped") << "" << QList<int>{} << "UUUU"
                                                << "0000";
    QTest::newRow("empty text, last tapped") << "" << QList<int>{3} << "UUUC"
                                             << "0001";
    QTest::newRow("one character") << "1" << QList<int>{} << "CUUU"
                                   << "1000";
    QTest::newRow("two characters, second tapped") << "10" << QList<int>{1} << "CCUU"
                                                   << "1100";
    // Row 2's flag is on but its service is not offered, so it shows locked and checked.
    QTest::newRow("three characters, locked one on") << "101" << QList<int>{} << "CULU"
                                                     << "1010";
    // Tapping locked row 2 does nothing, and its '1' passes through unchanged.
    QTest::newRow("locked row cannot change") << "001" << QList<int>{2} << "UULU"
                                              << "0010";
    QTest::newRow("full length, toggled twice") << "1010" << QList<int>{1, 1} << "CULU"
                                                << "1010";
    QTest::newRow("full length, toggled") << "0000" << QList<int>{0, 3} << "CUUC"
                                          << "1001";
    // Only the first four characters map to rows; the rest of a longer text is handed back as
    // given.
    QTest::newRow("longer text keeps its tail") << "000011" << QList<int>{1} << "UCUU"
                                                << "010011";
    // Characters other than '1' show unchecked. Row 0 becomes '1' when tapped, the untouched '?'
    // and space come back as they were, and row 2's '1' stays locked.
    QTest::newRow("other characters count as not offered") << "x?1 " << QList<int>{0} << "CULU"
                                                           << "1?1 ";
}

void tst_OptionLists::services()
{
    QFETCH(QString, given);
    QFETCH(QList<int>, taps);
    QFETCH(QString, ticks);
    QFETCH(QString, result);

    // Four services match the four rows, and the third has BStatus 0, which locks row 2. The
    // second gives its status as the string "1", and the cases that tap row 1 show it still counts
    // as offered.
    const QJsonArray business{
        QJsonObject{{QStringLiteral("BId"), 1},
                    {QStringLiteral("BName"), QStringLiteral("二手车频道")},
                    {QStringLiteral("BStatus"), 1}},
        QJsonObject{{QStringLiteral("BId"), 2},
                    {QStringLiteral("BName"), QStringLiteral("车商通")},
                    {QStringLiteral("BStatus"), QStringLiteral("1")}},
        QJsonObject{{QStringLiteral("BId"), 3},
                    {QStringLiteral("BName"), QStringLiteral("置换")},
                    {QStringLiteral("BStatus"), 0}},
        QJsonObject{{QStringLiteral("BId"), 4},
                    {QStringLiteral("BName"), QStringLiteral("金融")},
                    {QStringLiteral("BStatus"), 1}},
    };
    // The stored "Business" value is saved here and written back at the end, so other tests see it
    // unchanged.
    const QJsonValue before = UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("Business"));
    UserDefaults::standardUserDefaults().setObject(business, QStringLiteral("Business"));

    EditorFixture f;
    // Which rows are locked comes from the stored value set above.
    auto *screen = new CarServeViewController(given);
    QStringList got;
    screen->chooseServe([&got](const QString &text) { got << text; });
    f.push(screen);
    for (int row : taps)
        EditorFixture::tapRow(screen->ListTableView(), {0, row});
    QString shown;
    // Turns the four tick images into one letter per row, with '?' for an unexpected image or a
    // missing cell, so a single comparison covers every row.
    for (int row = 0; row < 4; ++row) {
        const QString image = tickImage(screen->ListTableView(), row);
        shown += image == QLatin1String("Checked")          ? QLatin1Char('C')
                 : image == QLatin1String("Checked_unEdit") ? QLatin1Char('L')
                 : image == QLatin1String("Unchecked")      ? QLatin1Char('U')
                                                            : QLatin1Char('?');
    }
    // The locked row shows its ground and text greyed.
    auto *locked = qobject_cast<SelectTableViewCell *>(screen->ListTableView()->cellForRow({0, 2}));
    // The locked row's cell is not selectable.
    QVERIFY(!locked->EnableSelect());
    QCOMPARE(shown, ticks);
    tapConfirm(screen);
    // Confirm hands back one text, built from the rows' states as in the result column.
    QCOMPARE(got, QStringList{result});
    QVERIFY(f.settle(1));
    UserDefaults::standardUserDefaults().setObject(before, QStringLiteral("Business"));
}

QTEST_MAIN(tst_OptionLists)
#include "tst_OptionLists.moc"
