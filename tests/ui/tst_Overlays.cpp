// Alerts, action sheets and the picker wheel: button indices as the screens rely on them,
// presses through the real buttons, one completion per alert, a screen's popups going with the
// screen, and the wheel's rows and turns.
#include "tests/support/PhoneFixture.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"
#include "ui/PickerView.h"
#include "ui/ViewTree.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Each test gets a fresh PhoneFixture in init, with its window and a plain screen as the root
// view, and cleanup drops the fixture and flushes deferred deletes so nothing reaches the next
// test. The alert and sheet tests read the indices that ui::AlertView and ui::ActionSheet report,
// press buttons with PhoneFixture::tap or clickButton, and watch the static visibleAlerts and
// visibleSheets lists. The popup-lifetime test drives a NavigationController through pops, pushes,
// dismissal, deletion and root replacement, then checks through a QPointer whether the popup is
// still alive. Years feeds the picker one or two columns and records every didSelectRow call, so
// user turns can be told from selection by code.
class Years : public ui::PickerViewDataSource
{
public:
    // numberOfComponents reads this on every call, so setting it to 2 and calling
    // reloadAllComponents gives the picker a second column.
    int components = 1;
    // Every (row, component) pair passed to didSelectRow, in order. The picker tests expect
    // selectRow to add nothing and each turn, drag or tap to add one entry.
    QList<QPair<int, int>> selected;
    int numberOfComponents(ui::PickerView *) override { return components; }
    // Column 0 has 30 rows and any other column has 12.
    int numberOfRows(ui::PickerView *, int c) override { return c == 0 ? 30 : 12; }
    QString titleForRow(ui::PickerView *, int row, int c) override
    {
        // Row r of column 0 reads as the number 1990 + r, so row 29 reads 2019. Other columns read
        // r + 1 followed by 月, so row 0 reads 1月.
        return c == 0 ? QString::number(1990 + row) : QStringLiteral("%1月").arg(row + 1);
    }
    void didSelectRow(ui::PickerView *, int row, int c) override { selected << qMakePair(row, c); }
};

} // namespace

// QtTest runs init before each slot and cleanup after it, so every slot starts on a new window.
class tst_Overlays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void alertIndices_data();
    void alertIndices();
    void alertPressCallsCompletionOnceAndGoes();
    void alertLiesAboveScreensAndSwallowsTouches();
    void actionSheetIndices();
    void actionSheetPressByMouse();
    void popupsGoWithTheirScreen_data();
    void popupsGoWithTheirScreen();
    void pickerRowsSelectionAndTurns();
    void pickerDragMovesByWholeRows();

private:
    // Owns the window and screens for one test and is reset in cleanup.
    std::unique_ptr<PhoneFixture> m_phone;
    // Borrowed from m_phone and only valid while it lives.
    ui::PhoneWindow *m_window = nullptr;
    // The plain screen's view, borrowed from m_phone. Buttons, sheets and pickers made in the
    // tests are parented to it.
    ui::View *m_root = nullptr;
};

void tst_Overlays::init()
{
    m_phone = std::make_unique<PhoneFixture>();
    m_window = m_phone->window;
    m_root = m_phone->plainScreen();
    // A failure here stops the test before its body runs, when the fixture's window was not
    // exposed.
    QVERIFY(m_phone->exposed);
}

void tst_Overlays::cleanup()
{
    m_phone.reset();
    m_window = nullptr;
    // Widgets removed with deleteLater during the test are destroyed here, before the next init
    // builds a new fixture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each row gives the cancel title, the other titles, the expected title at each index and the
// cancel index. The cancel button takes index 0 when there is one and the others follow it, so
// with no cancel title the first other button is 0 and the cancel index is -1.
void tst_Overlays::alertIndices_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QStringList>("byIndex");
    QTest::addColumn<int>("cancelIndex");
    QTest::newRow("cancel and confirm") << "取消" << QStringList{"确定"} << QStringList{"取消", "确定"} << 0;
    QTest::newRow("single button") << "我知道了" << QStringList{} << QStringList{"我知道了"} << 0;
    QTest::newRow("no cancel button") << QString() << QStringList{"确定"} << QStringList{"确定"} << -1;
    QTest::newRow("three buttons") << "取消" << QStringList{"拨打", "复制"}
                                   << QStringList{"取消", "拨打", "复制"} << 0;
}

void tst_Overlays::alertIndices()
{
    QFETCH(QString, cancel);
    QFETCH(QStringList, others);
    QFETCH(QStringList, byIndex);
    QFETCH(int, cancelIndex);
    auto *alert = new ui::AlertView(QStringLiteral("有新的版本"), QStringLiteral("1. 修复问题\n2. 新功能"),
                                    cancel, others);
    // Titles are read both through buttonTitle and through the button widget, so the index a
    // screen reports matches the button actually pressed.
    QCOMPARE(alert->numberOfButtons(), byIndex.size());
    QCOMPARE(alert->cancelButtonIndex(), cancelIndex);
    for (int i = 0; i < byIndex.size(); ++i) {
        QCOMPARE(alert->buttonTitle(i), byIndex[i]);
        QCOMPARE(alert->button(i)->title(), byIndex[i]);
    }
    // The alert is never shown, so the test deletes it directly.
    delete alert;
}

void tst_Overlays::alertPressCallsCompletionOnceAndGoes()
{
    auto *alert = new ui::AlertView(QStringLiteral("您已选择车型，是否保存草稿？"), QString(),
                                    QStringLiteral("取消 "), {QStringLiteral("确定")});
    // Reading the tag back from the first entry of visibleAlerts shows that the list holds this
    // very alert.
    ui::setTag(alert, 40002);
    QList<int> pressed;
    // show with a completion adds the alert to visibleAlerts. The completion receives the index of
    // the pressed button.
    alert->show([&](int index) { pressed << index; });
    QCOMPARE(ui::AlertView::visibleAlerts(), QList<ui::AlertView *>({alert}));
    QCOMPARE(ui::tag(ui::AlertView::visibleAlerts().first()), 40002);
    QVERIFY(ui::isShownOnScreen(alert->button(1)));
    // The tap goes through the real button at index 1, the confirm button that follows cancel at
    // index 0.
    QVERIFY(PhoneFixture::tap(alert->button(1)));
    QCOMPARE(pressed, QList<int>({1}));
    // One press both calls the completion and takes the alert off the visible list.
    QVERIFY(ui::AlertView::visibleAlerts().isEmpty());
    alert->clickButton(0); // a second press after it went changes nothing
    QCOMPARE(pressed, QList<int>({1}));
}

void tst_Overlays::alertLiesAboveScreensAndSwallowsTouches()
{
    auto *underneath = new ui::Button(QRectF(100, 250, 120, 60), m_root);
    QSignalSpy clicked(underneath, &ui::Button::clicked);
    auto *alert = new ui::AlertView(QStringLiteral("登录失败"), QStringLiteral("请输入用户名"),
                                    QStringLiteral("我知道了"));
    alert->show();
    // The alert's backdrop covers the window: what lies at the button's place is not the button.
    const QPoint p = ui::frameIn(underneath).topLeft() + QPoint(2, 2);
    // childAt returns the topmost widget at the point, so while the alert is up it returns the
    // backdrop or one of the alert's children.
    QWidget *hit = m_window->childAt(p);
    QVERIFY(hit != underneath);
    QVERIFY(alert == hit || alert->isAncestorOf(hit));
    QCOMPARE(clicked.count(), 0);
    // Dismissing through the cancel button removes the backdrop, and the same point hits the
    // button underneath again.
    alert->clickButton(0);
    QCOMPARE(m_window->childAt(p), underneath);
}

void tst_Overlays::actionSheetIndices()
{
    // Sheets order their buttons differently from alerts: the destructive button comes first when
    // given, then the others, and cancel is always last. Here there is no destructive title, so
    // the two others take 0 and 1, cancel takes 2, and the destructive index is -1.
    ui::ActionSheet sheet(QString(), QStringLiteral("取消"), QString(),
                          {QStringLiteral("分享"), QStringLiteral("通过safari打开")});
    QCOMPARE(sheet.buttonTitle(0), QStringLiteral("分享"));
    QCOMPARE(sheet.buttonTitle(1), QStringLiteral("通过safari打开"));
    QCOMPARE(sheet.cancelButtonIndex(), 2);
    QCOMPARE(sheet.destructiveButtonIndex(), -1);
    ui::ActionSheet withDelete(QStringLiteral("确定删除？"), QStringLiteral("取消"), QStringLiteral("删除"),
                               {QStringLiteral("编辑")});
    // With 删除 as destructive and one other title, 删除 takes 0, 编辑 takes 1 and cancel takes 2.
    QCOMPARE(withDelete.destructiveButtonIndex(), 0);
    QCOMPARE(withDelete.buttonTitle(1), QStringLiteral("编辑"));
    QCOMPARE(withDelete.cancelButtonIndex(), 2);
}

void tst_Overlays::actionSheetPressByMouse()
{
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                      {QStringLiteral("分享"), QStringLiteral("通过safari打开")});
    QList<int> pressed;
    // The sheet is shown over m_root, the test's screen, and the completion logs the pressed
    // index.
    sheet->showInView(m_root, [&](int i) { pressed << i; });
    QCOMPARE(ui::ActionSheet::visibleSheets().size(), 1);
    // The cancel button sits at the bottom of the window, the others above it.
    QVERIFY(ui::frameIn(sheet->button(2)).bottom() > ui::frameIn(sheet->button(1)).bottom());
    // The cancel button also ends above the window's bottom edge, so a tap at its place lands on
    // it.
    QVERIFY(ui::frameIn(sheet->button(2)).bottom() < m_window->height());
    QVERIFY(PhoneFixture::tap(sheet->button(2)));
    // Cancel reports its own index, 2, and the sheet leaves the visible list.
    QCOMPARE(pressed, QList<int>({2}));
    QVERIFY(ui::ActionSheet::visibleSheets().isEmpty());
}

void tst_Overlays::popupsGoWithTheirScreen_data()
{
    // Each row sets the popup kind, its owner, what happens to the screen and whether the popup
    // should be gone afterwards. Only an owner that is merely covered, or no owner at all, keeps
    // the popup alive.
    QTest::addColumn<bool>("sheet"); // an action sheet, else an alert
    QTest::addColumn<QString>("owner"); // "screen", "inside" (a view in it) or "none"
    QTest::addColumn<QString>("then"); // what becomes of the screen
    QTest::addColumn<bool>("goes");
    QTest::newRow("sheet, screen popped") << true << "screen"
                                          << "popped" << true;
    QTest::newRow("alert, screen popped from under another") << false << "screen"
                                                             << "popped from under another" << true;
    QTest::newRow("sheet of a view inside, popped from under another") << true << "inside"
                                                                       << "popped from under another" << true;
    QTest::newRow("alert, its stack dismissed") << false << "screen"
                                                << "stack dismissed" << true;
    QTest::newRow("sheet of a view inside, screen destroyed") << true << "inside"
                                                              << "destroyed" << true;
    QTest::newRow("alert of a view inside, root replaced") << false << "inside"
                                                           << "root replaced" << true;
    QTest::newRow("sheet, another screen pushed over it") << true << "screen"
                                                          << "covered" << false;
    QTest::newRow("alert of a view inside, another screen pushed over it") << false << "inside"
                                                                           << "covered" << false;
    QTest::newRow("the application's alert, screen popped") << false << "none"
                                                            << "popped" << false;
}

// A screen's sheet or alert goes, unanswered, once the screen leaves the window however it
// leaves, also from under a screen pushed over it; while the screen is only covered, or for the
// application's own alert, it stays for the dealer to answer.
void tst_Overlays::popupsGoWithTheirScreen()
{
    QFETCH(bool, sheet);
    QFETCH(QString, owner);
    QFETCH(QString, then);
    QFETCH(bool, goes);
    QObject keeper; // the screen belongs to it: a pop takes it off screen without deleting it
    // base stays at the bottom of the stack; popToViewController goes back to it.
    auto *base = new ui::ViewController;
    auto *screen = new ui::ViewController(&keeper);
    auto *nav = new ui::NavigationController(base);
    // For dismissal, nav is presented modally over another root so that dismissViewController on
    // the screen has a presented stack to close. In every other case nav is the window's root.
    if (then == QLatin1String("stack dismissed")) {
        auto *presenter = new ui::ViewController;
        m_window->setRootViewController(presenter);
        presenter->presentViewController(nav, false);
    } else {
        m_window->setRootViewController(nav);
    }
    nav->pushViewController(screen, false);
    // Waits until the pushed screen and its view are shown, so the popup attaches to a screen that
    // is already on the window.
    QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible() && screen->view()->isVisible(), LongWaitMs);
    auto *inside = new ui::Button(QRectF(20, 200, 100, 40), screen->view());
    // ownerView is the screen's view, a button inside it, or null for the application's own alert.
    QWidget *ownerView = owner == QLatin1String("screen")   ? static_cast<QWidget *>(screen->view())
                         : owner == QLatin1String("inside") ? static_cast<QWidget *>(inside)
                                                            : nullptr;
    QList<int> answered;
    const auto answer = [&answered](int index) { answered << index; };
    ui::ButtonOverlay *popup = nullptr;
    if (sheet) {
        auto *s = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                      {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
        s->showInView(ownerView, answer);
        popup = s;
    } else {
        auto *a = new ui::AlertView(QString(), QStringLiteral("是否确认将该车发布"), QStringLiteral("取消"),
                                    {QStringLiteral("确定")});
        // An alert with no owner uses the show overload without a view.
        if (ownerView)
            a->show(ownerView, answer);
        else
            a->show(answer);
        popup = a;
    }
    // The QPointer turns null when the popup is deleted, which tells "went" apart from merely
    // hidden.
    QPointer<ui::ButtonOverlay> shown(popup);
    // Counts only the visible list for this popup's kind.
    const auto showing = [&] {
        return sheet ? ui::ActionSheet::visibleSheets().size() : ui::AlertView::visibleAlerts().size();
    };
    QCOMPARE(showing(), 1);

    if (then == QLatin1String("popped")) {
        nav->popViewController(false);
    } else if (then == QLatin1String("popped from under another") || then == QLatin1String("covered")) {
        // Both cases push a cover screen and wait for it. The popped-from-under case then pops
        // straight to base, which removes screen while it is not the top screen.
        auto *cover = new ui::ViewController;
        nav->pushViewController(cover, false);
        QTRY_VERIFY_WITH_TIMEOUT(cover->isVisible(), LongWaitMs);
        if (then == QLatin1String("popped from under another"))
            nav->popToViewController(base, false);
    } else if (then == QLatin1String("stack dismissed")) {
        screen->dismissViewController(false);
    } else if (then == QLatin1String("destroyed")) {
        // Deleting screen also takes it out of keeper's children, so keeper does not delete it a
        // second time.
        delete screen;
    } else if (then == QLatin1String("root replaced")) {
        // Replacing the root takes nav and every screen in it off the window.
        m_window->setRootViewController(new ui::ViewController);
    }
    // A popup removed with deleteLater is destroyed here, before the QPointer and the visible
    // lists are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (goes) {
        QCOMPARE(showing(), 0);
        QVERIFY(!shown);
        // A popup that went never calls its completion.
        QVERIFY(answered.isEmpty());
        return;
    }
    // Still there, and the dealer's answer still reaches whoever asked.
    QCOMPARE(showing(), 1);
    QVERIFY(shown);
    // Index 1 is the first non-cancel button for both kinds, and the press reaches the completion
    // captured when the popup was shown.
    QVERIFY(PhoneFixture::tap(shown->button(1)));
    QCOMPARE(answered, QList<int>{1});
    QCOMPARE(showing(), 0);
}

void tst_Overlays::pickerRowsSelectionAndTurns()
{
    Years years;
    auto *picker = new ui::PickerView(QRectF(0, 300, 320, 162), m_root);
    picker->setDataSource(&years);
    QCOMPARE(picker->numberOfComponents(), 1);
    QCOMPARE(picker->numberOfRows(0), 30);
    // A fresh picker starts on row 0.
    QCOMPARE(picker->selectedRow(0), 0);
    picker->selectRow(5, 0);
    QCOMPARE(picker->selectedRow(0), 5);
    QVERIFY(years.selected.isEmpty()); // selecting by code tells nobody
    // Turning 3 from row 5 lands on 8 and reports (8, 0) to didSelectRow.
    picker->turn(0, 3);
    QCOMPARE(picker->selectedRow(0), 8);
    QCOMPARE(years.selected.last(), qMakePair(8, 0));
    // Turning 100 from row 8 would pass row 108, so the wheel stops at 29, the last of 30 rows.
    picker->turn(0, 100);
    QCOMPARE(picker->selectedRow(0), 29); // stops at the last row
    years.components = 2;
    // The reload reads numberOfComponents again, which is now 2.
    picker->reloadAllComponents();
    QCOMPARE(picker->numberOfRows(1), 12);
    QCOMPARE(picker->titles(1).first(), QStringLiteral("1月"));
    QCOMPARE(picker->selectedRow(0), 29); // the first column keeps its row
}

void tst_Overlays::pickerDragMovesByWholeRows()
{
    Years years;
    auto *picker = new ui::PickerView(QRectF(0, 300, 320, 162), m_root);
    picker->setDataSource(&years);
    // The wheel starts on row 10. selectRow reports nothing to the data source.
    picker->selectRow(10, 0);
    // Dragging up by three rows' height shows three rows further down the list.
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(160, 100));
    // A move partway before the final one, so the drag arrives in more than one step.
    QTest::mouseMove(picker, QPoint(160, 60));
    QTest::mouseMove(picker, QPoint(160, 100 - 3 * ui::PickerView::RowHeight));
    QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(160, 100 - 3 * ui::PickerView::RowHeight));
    QCOMPARE(picker->selectedRow(0), 13);
    // A tap on the row just below the middle turns the wheel to it.
    QVERIFY(PhoneFixture::tap(picker, QPoint(160, 81 + ui::PickerView::RowHeight)));
    QCOMPARE(picker->selectedRow(0), 14);
    // Two selections were reported: one from the drag and one from the tap.
    QCOMPARE(years.selected.size(), 2);
}

QTEST_MAIN(tst_Overlays)
#include "tst_Overlays.moc"
