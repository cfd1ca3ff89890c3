// The picker sheet and the paging footer: rows from a list or numbered, sliding in and out,
// "完成" and "取消" (only the tap that closes the sheet counts), the page state of the footer,
// turning pages and picking a page.
#include "tests/support/PhoneFixture.h"

#include "screens/FooterPageView.h"
#include "screens/KXPickerView.h"
#include "ui/Button.h"
#include "ui/ManualScheduler.h"
#include "ui/TableView.h"
#include "ui/ViewTree.h"

#include <QtTest>

namespace {

// Keeps every page passed to pageChangeTo in call order, so a test can compare the whole list and
// catch a missing call as well as an extra one.
class PageRecorder : public QObject, public FooterPageViewDelegate
{
public:
    QList<int> pages;
    void pageChangeTo(int page) override { pages << page; }
};

} // namespace

class tst_PickerFooter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, so each test starts with a new fixture and a new plain
    // screen as m_root, which parents the sheets and footers.
    void init()
    {
        m_phone = new PhoneFixture;
        m_root = m_phone->plainScreen();
    }
    void cleanup() { delete m_phone; }
    void sheetLayout();
    void rowsFromListOrNumbers_data();
    void rowsFromListOrNumbers();
    void slidesInOnceAndOutOnce();
    void cancelNeverCallsTheBlock();
    void doneWithoutBlockJustCloses();
    void onlyTheTapThatClosesCounts_data();
    void onlyTheTapThatClosesCounts();
    void footerPageState_data();
    void footerPageState();
    void turningPages();
    void turningWithoutDelegateStillMoves();
    void pickingAPage();
    void delegateGoneGetsNothing();

private:
    // Created in init and deleted in cleanup; m_root is taken from it.
    PhoneFixture *m_phone = nullptr;
    ui::View *m_root = nullptr;
};

// A new sheet starts below the screen at y 1110, 206 high: a 44-point bar holding the two buttons,
// then a 162-point picker (44 + 162 = 206). It counts as hidden before any hidden(false).
void tst_PickerFooter::sheetLayout()
{
    auto *sheet = new KXPickerView;
    QCOMPARE(sheet->geometry(), QRect(0, 1110, 320, 206));
    QCOMPARE(sheet->backgroundColor(), QColor(Qt::white));
    QCOMPARE(sheet->cancelButton()->geometry(), QRect(10, 6, 50, 31));
    QCOMPARE(sheet->doneButton()->geometry(), QRect(260, 6, 50, 31));
    QCOMPARE(sheet->cancelButton()->title(), QStringLiteral("取消"));
    QCOMPARE(sheet->doneButton()->titleColor(), QColor(0x35, 0x8D, 0xD1));
    QCOMPARE(sheet->pickerView()->geometry(), QRect(0, 44, 320, 162));
    QVERIFY(sheet->isSheetHidden());
    delete sheet;
}

// Rows come from the list of texts, or, when the list is empty, are numbered "1" to rowNum. Each
// case selects row 1, the second row, so the chosen value is "黑色" or "2".
void tst_PickerFooter::rowsFromListOrNumbers_data()
{
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<int>("rowNum");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QVariant>("chosen");
    QTest::newRow("three texts, second chosen")
        << QVariantList{"白色", "黑色", "银灰色"} << 0 << QStringList{"白色", "黑色", "银灰色"}
        << QVariant(QStringLiteral("黑色"));
    QTest::newRow("empty list numbers the rows")
        << QVariantList{} << 3 << QStringList{"1", "2", "3"} << QVariant(QStringLiteral("2"));
}

void tst_PickerFooter::rowsFromListOrNumbers()
{
    QFETCH(QVariantList, rows);
    QFETCH(int, rowNum);
    QFETCH(QStringList, shown);
    QFETCH(QVariant, chosen);
    ui::ManualScheduler clock;
    auto *sheet = new KXPickerView;
    sheet->setDataArray(rows);
    // A rowNum of 0 means setRowNum is never called, so the list alone gives the rows.
    if (rowNum)
        sheet->setRowNum(rowNum);
    sheet->setSelectedRow(1);
    QCOMPARE(sheet->pickerView()->titles(0), shown);
    QList<QVariant> results;
    // The block appends every value it gets, so the test sees both how many calls came and what
    // they carried.
    sheet->chooseData([&](const QVariant &v) { results << v; });
    ui::addSubview(m_root, sheet);
    sheet->hidden(false);
    // 300 ms is the whole slide-in, as traced in slidesInOnceAndOutOnce: the sheet is fully in
    // place before the tap.
    clock.advance(300);
    QVERIFY(PhoneFixture::tap(sheet->doneButton()));
    // The block is called as soon as "完成" is tapped, with the title of the selected row, before
    // the slide-out begins.
    QCOMPARE(results, QList<QVariant>({chosen}));
    clock.advance(300);
    QCOMPARE(sheet->parentWidget(), nullptr); // slid out and removed
    delete sheet;
}

// Traces the slide for a root of height H. The sheet starts at y = H. A second hidden(false) at
// 150 ms does not restart the slide, so at 300 ms the sheet rests at H − 206. hidden(true) then
// takes 300 ms: at 299 ms it is still in m_root, and at 300 ms it is back at H and removed.
void tst_PickerFooter::slidesInOnceAndOutOnce()
{
    ui::ManualScheduler clock;
    auto *sheet = new KXPickerView;
    // The sheet has no parent yet, so hiding it leaves the frame it was built with.
    sheet->hidden(true); // never shown: nothing happens
    QCOMPARE(sheet->geometry().y(), 1110);
    ui::addSubview(m_root, sheet);
    const int H = m_root->height();
    sheet->hidden(false);
    QCOMPARE(sheet->y(), H); // starts on the bottom edge
    clock.advance(150);
    sheet->hidden(false); // a repeated request changes nothing
    clock.advance(150);
    QCOMPARE(sheet->y(), H - 206);
    sheet->hidden(true);
    clock.advance(299);
    QCOMPARE(sheet->parentWidget(), m_root);
    clock.advance(1);
    QCOMPARE(sheet->y(), H);
    QCOMPARE(sheet->parentWidget(), nullptr);
    delete sheet;
}

// Tapping "取消" closes and removes the sheet like "完成", but the block is never called.
void tst_PickerFooter::cancelNeverCallsTheBlock()
{
    ui::ManualScheduler clock;
    auto *sheet = new KXPickerView;
    sheet->setRowNum(5);
    int calls = 0;
    sheet->chooseData([&](const QVariant &) { ++calls; });
    ui::addSubview(m_root, sheet);
    sheet->hidden(false);
    clock.advance(300);
    QVERIFY(PhoneFixture::tap(sheet->cancelButton()));
    clock.advance(300);
    QCOMPARE(calls, 0);
    QVERIFY(sheet->isSheetHidden());
    QCOMPARE(sheet->parentWidget(), nullptr);
    delete sheet;
}

// With no block set, tapping "完成" must still close the sheet without failing.
void tst_PickerFooter::doneWithoutBlockJustCloses()
{
    ui::ManualScheduler clock;
    auto *sheet = new KXPickerView;
    sheet->setRowNum(2);
    ui::addSubview(m_root, sheet);
    sheet->hidden(false);
    clock.advance(300);
    QVERIFY(PhoneFixture::tap(sheet->doneButton()));
    clock.advance(300);
    QVERIFY(sheet->isSheetHidden());
    delete sheet;
}

// Only the first tap closes the sheet, so only that tap can call the block: "dd" calls it once,
// "cd" never, and "dc" once.
void tst_PickerFooter::onlyTheTapThatClosesCounts_data()
{
    // The buttons tapped in turn while the sheet slides out ('d' "完成", 'c' "取消").
    QTest::addColumn<QString>("taps");
    QTest::addColumn<int>("calls");
    QTest::newRow("done twice") << "dd" << 1;
    QTest::newRow("cancel, then done") << "cd" << 0;
    QTest::newRow("done, then cancel") << "dc" << 1;
}

void tst_PickerFooter::onlyTheTapThatClosesCounts()
{
    QFETCH(QString, taps);
    QFETCH(int, calls);
    ui::ManualScheduler clock;
    auto *sheet = new KXPickerView;
    sheet->setRowNum(5);
    QList<QVariant> chosen;
    sheet->chooseData([&](const QVariant &item) { chosen << item; });
    ui::addSubview(m_root, sheet);
    sheet->hidden(false);
    clock.advance(300);
    for (const QChar tap : taps) {
        ui::Button *button = tap == QLatin1Char('d') ? sheet->doneButton() : sheet->cancelButton();
        // Taps at the button's centre in window coordinates and checks that the button is what
        // gets hit, so a later tap does reach a button while the sheet slides out and is then
        // ignored.
        const QPoint centre = button->mapTo(m_phone->window, button->rect().center());
        QCOMPARE(PhoneFixture::tapAt(m_phone->window, centre), button);
        clock.advance(100); // still in sight, sliding out
    }
    // Checked again after the slide-out ends, so a call arriving late would also be caught.
    QCOMPARE(chosen.size(), calls);
    clock.advance(300);
    QCOMPARE(sheet->parentWidget(), nullptr);
    QCOMPARE(chosen.size(), calls);
    delete sheet;
}

// The footer hides when count is 1 or less. Its left button is inactive on page 1 and its right
// button on page count. With 1 of 0, only the left button is inactive, because page 1 is not equal
// to 0.
void tst_PickerFooter::footerPageState_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("previousInactive");
    QTest::addColumn<bool>("nextInactive");
    QTest::newRow("one page hides the footer") << 1 << 1 << true << true << true;
    QTest::newRow("first of five") << 1 << 5 << false << true << false;
    QTest::newRow("last of five") << 5 << 5 << false << false << true;
    QTest::newRow("middle of five") << 3 << 5 << false << false << false;
    QTest::newRow("no pages") << 1 << 0 << true << true << false;
}

void tst_PickerFooter::footerPageState()
{
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(bool, hidden);
    QFETCH(bool, previousInactive);
    QFETCH(bool, nextInactive);
    FooterPageView footer;
    footer.setPageNumber(page, count);
    QCOMPARE(ui::isHidden(&footer), hidden);
    // The inactive state is read from isSelected.
    QCOMPARE(footer.leftPageButton()->isSelected(), previousInactive);
    QCOMPARE(footer.rightPageButton()->isSelected(), nextInactive);
    // The number button shows the page whatever the count, even when the footer is hidden.
    QCOMPARE(footer.pageNumberButton()->title(), QString::number(page));
    QCOMPARE(footer.leftPageButton()->tag(), 1000);
    QCOMPARE(footer.rightPageButton()->tag(), 2000);
    QCOMPARE(footer.geometry(), QRect(0, 0, 320, 50));
    if (previousInactive)
        QCOMPARE(footer.leftPageButton()->currentTitleColor(), QColor(0xC4, 0xC4, 0xC4));
}

// On page 3 of 5, the right button reports 4. setPageNumber itself reports nothing, so after
// setPageNumber(1, 5) the list still holds only 4, and the inactive left button neither reports
// nor moves.
void tst_PickerFooter::turningPages()
{
    PageRecorder list;
    auto *footer = new FooterPageView;
    ui::addSubview(m_root, footer);
    footer->setDelegate(&list);
    footer->setPageNumber(3, 5);
    QVERIFY(PhoneFixture::tap(footer->rightPageButton()));
    QCOMPARE(list.pages, QList<int>({4}));
    footer->setPageNumber(1, 5);
    QVERIFY(PhoneFixture::tap(footer->leftPageButton())); // inactive on page 1
    QCOMPARE(list.pages, QList<int>({4}));
    QCOMPARE(footer->pageNumber(), 1);
}

// With no delegate, the buttons still change pageNumber: 3 → 2 → 3.
void tst_PickerFooter::turningWithoutDelegateStillMoves()
{
    auto *footer = new FooterPageView;
    ui::addSubview(m_root, footer);
    footer->setPageNumber(3, 5);
    QVERIFY(PhoneFixture::tap(footer->leftPageButton()));
    QCOMPARE(footer->pageNumber(), 2);
    QVERIFY(PhoneFixture::tap(footer->rightPageButton()));
    QCOMPARE(footer->pageNumber(), 3);
}

// The footer is on page 3 of 12 inside a table footer. Tapping the number puts a picker in the
// table's parent, with rows "1" to "12" and row 2 (page − 1) selected. Choosing row 6 reports page
// 7, and "完成" removes the picker at once.
void tst_PickerFooter::pickingAPage()
{
    ui::ManualScheduler clock;
    PageRecorder list;
    auto *table = new ui::TableView(QRectF(0, 0, 320, 504), ui::TableView::Plain, m_root);
    auto *footer = new FooterPageView;
    footer->setPageNumber(3, 12);
    footer->setDelegate(&list);
    table->setTableFooterView(footer);
    QVERIFY(PhoneFixture::tap(footer->pageNumberButton()));
    KXPickerView *picker = footer->pagePickerView();
    QVERIFY(picker);
    QCOMPARE(picker->parentWidget(), m_root); // in the view that holds the table
    QCOMPARE(picker->title(), QStringLiteral("选择页码"));
    QCOMPARE(picker->pickerView()->titles(0).size(), 12);
    QCOMPARE(picker->pickerView()->titles(0).last(), QStringLiteral("12"));
    QCOMPARE(picker->pickerView()->selectedRow(0), 2);
    clock.advance(300);
    picker->pickerView()->selectRow(6, 0);
    QVERIFY(PhoneFixture::tap(picker->doneButton()));
    QCOMPARE(list.pages, QList<int>({7}));
    QCOMPARE(picker->parentWidget(), nullptr); // gone at once, not after the slide
    // Tapping the number again replaces the picker.
    QVERIFY(PhoneFixture::tap(footer->pageNumberButton()));
    QVERIFY(footer->pagePickerView() != picker);
}

// Deleting the delegate first leaves delegate() null. The right tap still moves page 2 of 3 to 3,
// with no call to the deleted object.
void tst_PickerFooter::delegateGoneGetsNothing()
{
    auto *list = new PageRecorder;
    auto *footer = new FooterPageView;
    ui::addSubview(m_root, footer);
    footer->setDelegate(list);
    footer->setPageNumber(2, 3);
    delete list; // the list went before its footer
    QCOMPARE(footer->delegate(), nullptr);
    QVERIFY(PhoneFixture::tap(footer->rightPageButton()));
    QCOMPARE(footer->pageNumber(), 3);
}

QTEST_MAIN(tst_PickerFooter)
#include "tst_PickerFooter.moc"
