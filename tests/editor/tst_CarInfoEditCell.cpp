// The listing form's cells: what each style shows, the limits on the dealer's input, the photo
// grid's layout and the callbacks, driven through the real widgets on a shown window.
#include "CellTable.h"

#include "platform/AnalyticsClient.h"
#include "screens/DLImageView.h"
#include "screens/PQLabel.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <QClipboard>
#include <QGuiApplication>

using Verdict = CarInfoEditCell::InputVerdict;
// Registers the verdict enum as a metatype so it can be a QTest data column and be read back with
// QFETCH in inputRule.
Q_DECLARE_METATYPE(CarInfoEditCell::InputVerdict)

namespace {

// A photo list of `count` photos; the indices in `deleted` are marked deleted.
QList<PicEditItemPtr> photos(int count, const QList<int> &deleted = {})
{
    QList<PicEditItemPtr> list;
    for (int i = 0; i < count; ++i) {
        QImage image(40, 40, QImage::Format_RGB32);
        // Each photo gets its own hue, 23 degrees apart and wrapped at 360 (i = 16 gives 8), so
        // neighbouring thumbnails look different.
        image.fill(QColor::fromHsv((i * 23) % 360, 160, 220));
        auto item = PicEditItem::added(image);
        // Deleted photos stay in the list, so a test can check that the grid skips them while the
        // list still holds `count` items.
        if (deleted.contains(i))
            item->editType = PicEditItem::Deleted;
        list.append(item);
    }
    return list;
}

// Types one character at a time, letting the field settle after each, as keys arrive.
void type(QWidget *field, const QString &text)
{
    // One character per key click, with events processed between clicks, so the cell judges each
    // keystroke as a single replacement. Typing ".5.6" is judged character by character, while
    // pasting "1.5" is judged as one replacement and is refused.
    for (const QChar c : text) {
        QTest::keyClicks(field, QString(c));
        QCoreApplication::processEvents();
    }
}

void key(QWidget *field, Qt::Key k)
{
    // Used for Backspace and for single keys at the limit, where the refusal and its toast must
    // land before the next check.
    QTest::keyClick(field, k);
    QCoreApplication::processEvents();
}

} // namespace

// Slots with a _data partner run once for each row their data function adds.
class tst_CarInfoEditCell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inputRule_data();
    void inputRule();
    void numberRule_data();
    void numberRule();
    void typingIntoNumberField();
    void modelNameField();
    void typedTextOutlivesARefill_data();
    void typedTextOutlivesARefill();
    void detailDisplay_data();
    void detailDisplay();
    void disabledRows();
    void switchReports();
    void hintBubbleFitsText();
    void descriptionLimitAndPlaceholder();
    void templateSheet();
    void editedRowsStayInSight();
    void photoGrid_data();
    void photoGrid();
    void photoTapsAndAddButton();
    void plainStyle();
};

void tst_CarInfoEditCell::inputRule_data()
{
    // Edit type 5 is the number field and 1 the name field in these rows. A verdict is Accept, a
    // silent Refuse, or RefuseWithToast.
    QTest::addColumn<int>("editType");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<Verdict>("verdict");

    // The number field holds ten characters, so left(9) leaves room for exactly one more.
    const QString ten = QStringLiteral("1234567890");
    QTest::newRow("number: digit at nine") << 5 << ten.left(9) << QStringLiteral("1") << Verdict::Accept;
    // At the limit any non-empty replacement gets the toast, even a letter (next row). The length
    // is judged before the kind of character.
    QTest::newRow("number: digit at ten") << 5 << ten << QStringLiteral("1") << Verdict::RefuseWithToast;
    // An empty replacement is a deletion and passes even at the limit.
    QTest::newRow("number: deletion at ten") << 5 << ten << QString() << Verdict::Accept;
    QTest::newRow("number: letter at ten") << 5 << ten << QStringLiteral("a") << Verdict::RefuseWithToast;
    QTest::newRow("number: first point")
        << 5 << QStringLiteral("12") << QStringLiteral(".") << Verdict::Accept;
    // Only one point is allowed: "1.2" already holds one.
    QTest::newRow("number: second point")
        << 5 << QStringLiteral("1.2") << QStringLiteral(".") << Verdict::Refuse;
    QTest::newRow("number: letter") << 5 << QStringLiteral("12") << QStringLiteral("a") << Verdict::Refuse;
    // A replacement of several characters passes only with digits and blanks. "." passes alone,
    // but "1.5" as one paste does not.
    QTest::newRow("number: paste 1.5") << 5 << QString() << QStringLiteral("1.5") << Verdict::Refuse;
    QTest::newRow("number: paste 12") << 5 << QString() << QStringLiteral("12") << Verdict::Accept;
    QTest::newRow("number: blank between digits")
        << 5 << QString() << QStringLiteral("1 2") << Verdict::Accept;
    // Only ASCII digits count, so a minus and a full-width digit are refused without a toast.
    QTest::newRow("number: minus") << 5 << QString() << QStringLiteral("-1") << Verdict::Refuse;
    QTest::newRow("number: wide digit") << 5 << QString() << QStringLiteral("１") << Verdict::Refuse;
    QTest::newRow("number: deletion") << 5 << QStringLiteral("3") << QString() << Verdict::Accept;

    // The name field's limit is 20 UTF-16 units.
    const QString twenty(20, QLatin1Char('x'));
    // Below the limit a replacement passes whole even when the result goes past 20: 19 + 3 gives
    // 22, as modelNameField shows.
    QTest::newRow("name: letters at 19") << 1 << twenty.left(19) << QStringLiteral("abc") << Verdict::Accept;
    QTest::newRow("name: letter at 20") << 1 << twenty << QStringLiteral("a") << Verdict::RefuseWithToast;
    QTest::newRow("name: deletion at 20") << 1 << twenty << QString() << Verdict::Accept;
    // Chinese characters and blanks pass in a name.
    QTest::newRow("name: chinese") << 1 << QStringLiteral("宝") << QStringLiteral("马 3系")
                                   << Verdict::Accept;
    // Counted in UTF-16 units: ten emoji fill twenty.
    QTest::newRow("name: emoji units")
        << 1 << QStringLiteral("😀").repeated(10) << QStringLiteral("a") << Verdict::RefuseWithToast;
}

void tst_CarInfoEditCell::inputRule()
{
    QFETCH(int, editType);
    QFETCH(QString, current);
    QFETCH(QString, replacement);
    QFETCH(Verdict, verdict);
    // checkTextChange is static, so the rule is tested without a widget.
    QCOMPARE(CarInfoEditCell::checkTextChange(editType, current, replacement), verdict);
}

void tst_CarInfoEditCell::numberRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // normalizedNumber works on the text, not on a parsed double. It drops leading zeros, cuts
    // (does not round) to two decimals, turns "." into "0", drops a trailing point, adds a zero
    // before a leading point, and keeps "5.00" as typed.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("leading zeros") << QStringLiteral("007") << QStringLiteral("7");
    QTest::newRow("three decimals") << QStringLiteral("12.345") << QStringLiteral("12.34");
    QTest::newRow("lone point") << QStringLiteral(".") << QStringLiteral("0");
    QTest::newRow("trailing point") << QStringLiteral("12.") << QStringLiteral("12");
    QTest::newRow("leading point") << QStringLiteral(".5") << QStringLiteral("0.5");
    QTest::newRow("one decimal") << QStringLiteral("3.4") << QStringLiteral("3.4");
    QTest::newRow("ten digits") << QStringLiteral("9999999999") << QStringLiteral("9999999999");
    QTest::newRow("zero decimals kept") << QStringLiteral("5.00") << QStringLiteral("5.00");
}

void tst_CarInfoEditCell::numberRule()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CarInfoEditCell::normalizedNumber(text), expected);
}

void tst_CarInfoEditCell::typingIntoNumberField()
{
    CellTable t;
    CarInfoEditCell *cell = t.add(CarInfoEditCell::TextStyle);
    t.reload();
    cell->setEditType(5);
    // An absent value leaves the field empty, so the placeholder shows.
    cell->setData(QVariant());
    QStringList reported;
    cell->infoChange([&](const QString &text) { reported << text; });

    ui::TextField *field = cell->textField();
    QCOMPARE(field->placeholderText(), QStringLiteral("请输入"));
    field->becomeFirstResponder();
    // The leading zeros are kept while typing. They only go when editing ends.
    type(field, QStringLiteral("0012345678"));
    QCOMPARE(field->text(), QStringLiteral("0012345678"));
    ToastRecord::clear();
    // This would be the eleventh character, so it is refused with the toast and the text is
    // unchanged.
    key(field, Qt::Key_9);
    QCOMPARE(field->text(), QStringLiteral("0012345678"));
    QVERIFY(ToastRecord::texts().contains(QStringLiteral("您输入的字符长度超出上限")));
    key(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("001234567"));
    // From nine characters, "." is accepted as the tenth. "5" then hits the limit, and so does the
    // second ".".
    type(field, QStringLiteral(".5.6"));
    QCOMPARE(field->text(), QStringLiteral("001234567.")); // the tenth character, then the limit

    field->clear();
    type(field, QStringLiteral("12.345"));
    // The callback fires once, when editing ends, with the normalized text. The earlier typing in
    // the same session reported nothing.
    field->resignFirstResponder();
    QCOMPARE(field->text(), QStringLiteral("12.34"));
    QCOMPARE(reported, QStringList{QStringLiteral("12.34")});
}

void tst_CarInfoEditCell::typedTextOutlivesARefill_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("editType");
    QTest::newRow("text field") << int(CarInfoEditCell::TextStyle) << 5;
    QTest::newRow("text view") << int(CarInfoEditCell::DescriptionStyle) << 300;
}

void tst_CarInfoEditCell::typedTextOutlivesARefill()
{
    QFETCH(int, style);
    QFETCH(int, editType);
    CellTable t;
    // Rows 44 points high for the text field and 170 for the text view. Edit type 300 selects the
    // text view's row.
    CarInfoEditCell *cell = t.add(style, style == CarInfoEditCell::TextStyle ? 44 : 170);
    t.reload();
    cell->setEditType(editType);
    QStringList reported;
    cell->infoChange([&](const QString &text) { reported << text; });
    // Only one of the two inputs exists for a given style. The lambdas below branch the same way.
    QWidget *input = cell->textField() ? static_cast<QWidget *>(cell->textField()) : cell->textView();
    auto text = [cell] { return cell->textField() ? cell->textField()->text() : cell->textView()->text(); };
    auto editing = [cell] {
        return cell->textField() ? cell->textField()->isEditing() : cell->textView()->isEditing();
    };
    if (cell->textField())
        cell->textField()->becomeFirstResponder();
    else
        cell->textView()->becomeFirstResponder();
    type(input, QStringLiteral("12"));

    // The row is filled again from the record (a reload) while the dealer types: the typed text
    // and the editing stay.
    cell->setData(QStringLiteral("7"));
    // A refill while the input is first responder leaves the typed text alone, and nothing is
    // reported while editing goes on.
    QCOMPARE(text(), QStringLiteral("12"));
    QVERIFY(editing());
    type(input, QStringLiteral("8"));
    QCOMPARE(text(), QStringLiteral("128"));
    QVERIFY(reported.isEmpty());

    // Taken for another row while typing: the text goes to the row it was typed for first.
    cell->setEditType(editType + 1);
    // Changing the edit type ends the editing and reports "128" for the old row before the cell
    // takes the new one.
    QVERIFY(!editing());
    QCOMPARE(reported, QStringList{QStringLiteral("128")});
    cell->setData(QStringLiteral("7"));
    // Once editing has ended, setData fills the input again.
    QCOMPARE(text(), QStringLiteral("7"));
}

void tst_CarInfoEditCell::modelNameField()
{
    CellTable t;
    CarInfoEditCell *cell = t.add(CarInfoEditCell::TextStyle);
    t.reload();
    // Free-text type with the default keyboard, so letters reach the name rule.
    cell->setEditType(CarInfoEditCell::FreeTextEditType);
    cell->textField()->setKeyboardType(ui::TextField::KeyboardType::Default);
    QStringList reported;
    cell->infoChange([&](const QString &text) { reported << text; });

    ui::TextField *field = cell->textField();
    field->becomeFirstResponder();
    type(field, QString(19, QLatin1Char('a')));
    // A paste at 19 may take the field past 20.
    QGuiApplication::clipboard()->setText(QStringLiteral("bcd"));
    // The paste is judged at 19 characters and passes whole, leaving 22 characters.
    field->paste();
    QCoreApplication::processEvents();
    QCOMPARE(field->text().size(), 22);
    ToastRecord::clear();
    // Above the limit a typed key is refused with the toast.
    key(field, Qt::Key_E);
    QCOMPARE(field->text().size(), 22);
    QVERIFY(ToastRecord::texts().contains(QStringLiteral("您输入的字符长度超出上限")));
    // A deletion is still accepted over the limit, taking 22 down to 21.
    key(field, Qt::Key_Backspace);
    QCOMPARE(field->text().size(), 21);
    field->resignFirstResponder();
    // Free text is reported as typed, not read as a number.
    QCOMPARE(reported, QStringList{QString(19, QLatin1Char('a')) + QStringLiteral("bc")});
}

void tst_CarInfoEditCell::detailDisplay_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("colour");
    // Empty values (absent, empty text, empty list) show the grey placeholder. Real values show in
    // blue, and numbers are turned into text.
    const QColor grey(0xFFC2C2C2), blue(0xFF157EFB);
    QTest::newRow("absent") << QVariant() << QStringLiteral("请选择") << grey;
    QTest::newRow("empty text") << QVariant(QString()) << QStringLiteral("请选择") << grey;
    QTest::newRow("empty list") << QVariant(QVariantList()) << QStringLiteral("请选择") << grey;
    QTest::newRow("text") << QVariant(QStringLiteral("黑色")) << QStringLiteral("黑色") << blue;
    QTest::newRow("number") << QVariant(2015) << QStringLiteral("2015") << blue;
}

void tst_CarInfoEditCell::detailDisplay()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(QColor, colour);
    CellTable t;
    CarInfoEditCell *cell = t.add(CarInfoEditCell::DetailStyle);
    t.reload();
    // An earlier value comes first, so each row also checks that the new value replaces it,
    // including a return to the placeholder.
    cell->setData(QStringLiteral("earlier"));
    cell->setData(value);
    QCOMPARE(cell->detailTextLabel()->text(), shown);
    QCOMPARE(cell->detailTextLabel()->textColor(), colour);
    // The detail style shows a disclosure indicator and a separator line whatever the value.
    QCOMPARE(cell->accessoryType(), ui::TableViewCell::DisclosureIndicator);
    QVERIFY(cell->lineView()->isVisible());
}

void tst_CarInfoEditCell::disabledRows()
{
    CellTable t;
    CarInfoEditCell *detail = t.add(CarInfoEditCell::DetailStyle);
    CarInfoEditCell *toggle = t.add(CarInfoEditCell::SwitchStyle);
    t.reload();
    int taps = 0;
    // A delegate that only counts row selections, to show whether a tap reached the table.
    struct Watch : ui::TableViewDelegate
    {
        int *taps;
        void didSelectRow(ui::TableView *, const ui::IndexPath &) override { ++*taps; }
    };
    QStringList reported;
    toggle->infoChange([&](const QString &text) { reported << text; });
    // The switch is turned on first, so that disabling can be seen to turn it off.
    toggle->setData(QStringLiteral("1"));
    detail->setData(QStringLiteral("黑色"));

    detail->setEnableSelect(false);
    toggle->setEnableSelect(false);
    // A disabled detail row shows its own grey text and greyed colours in place of its value.
    QCOMPARE(detail->detailTextLabel()->text(), QStringLiteral("不可选"));
    QCOMPARE(detail->detailTextLabel()->textColor(), QColor(0xFFC2C2C2));
    QCOMPARE(detail->textLabel()->textColor(), QColor(0xFFB7B7B7));
    QCOMPARE(detail->backgroundColor(), QColor(0xFFF4F4F4));
    QVERIFY(!toggle->Button_switch()->isOn());
    QVERIFY(reported.isEmpty()); // turned off without calling back

    // A tap on either row reaches nothing.
    auto *previous = t.table->delegate();
    Watch watch;
    watch.taps = &taps;
    t.table->setDelegate(&watch);
    for (CarInfoEditCell *cell : {detail, toggle})
        PhoneFixture::tapAt(t.phone.window, cell->mapTo(t.phone.window, cell->rect().center()));
    // Also taps on the switch itself, not only on the row's centre.
    PhoneFixture::tapAt(t.phone.window, toggle->Button_switch()->mapTo(t.phone.window, QPoint(20, 15)));
    QCOMPARE(taps, 0);
    QVERIFY(!toggle->Button_switch()->isOn());
    QVERIFY(reported.isEmpty());

    // Enabling the row again restores the colours and lets a tap select it.
    detail->setEnableSelect(true);
    PhoneFixture::tapAt(t.phone.window, detail->mapTo(t.phone.window, detail->rect().center()));
    QCOMPARE(taps, 1);
    QCOMPARE(detail->textLabel()->textColor(), QColor(Qt::black));
    QCOMPARE(detail->backgroundColor(), QColor(Qt::white));
    t.table->setDelegate(previous);
}

void tst_CarInfoEditCell::switchReports()
{
    CellTable t;
    CarInfoEditCell *cell = t.add(CarInfoEditCell::SwitchStyle);
    t.reload();
    QStringList reported;
    // Values set before and after the callback is installed never call back. Only taps do.
    cell->setData(QStringLiteral("0"));
    cell->infoChange([&](const QString &text) { reported << text; });
    cell->setData(QStringLiteral("1"));
    QVERIFY(cell->Button_switch()->isOn());
    // Only the text "1" turns the switch on, so "true" turns it off.
    cell->setData(QStringLiteral("true")); // only the text "1" is on
    QVERIFY(!cell->Button_switch()->isOn());
    QVERIFY(reported.isEmpty());

    ui::Switch *sw = cell->Button_switch();
    // The switch sits 65 points in from the cell's right edge.
    QCOMPARE(sw->geometry().left(), cell->width() - 65);
    QVERIFY(PhoneFixture::tap(sw));
    QVERIFY(PhoneFixture::tap(sw));
    // Each tap reports the new state: on "1", then off "0".
    QCOMPARE(reported, (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
}

void tst_CarInfoEditCell::hintBubbleFitsText()
{
    CellTable t;
    CarInfoEditCell *cell = t.add(CarInfoEditCell::TextStyle);
    t.reload();
    // The hint bubble stays hidden until a title is set.
    QVERIFY(!cell->detailBgView()->isVisible());
    cell->setDetailTitle(QStringLiteral("本地同款价：8.50-9.20万"));
    QVERIFY(cell->detailBgView()->isVisible());
    const QRect bubble = cell->detailBgView()->geometry();
    QCOMPARE(bubble.topLeft(), QPoint(11, 25));
    QCOMPARE(bubble.height(), 14);
    const int textWidth = QFontMetrics(cell->detailTextLabel()->font())
                              .horizontalAdvance(QStringLiteral("本地同款价：8.50-9.20万"));
    // The bubble is the text's advance plus 10 points wide. A 2-point tolerance absorbs rounding.
    QVERIFY2(qAbs(bubble.width() - (textWidth + 10)) <= 2, qPrintable(QString::number(bubble.width())));
    const QString shorter = QStringLiteral("8万");
    cell->setDetailTitle(shorter);
    // The width follows each new title, so a shorter title gives a narrower bubble.
    QVERIFY(cell->detailBgView()->geometry().width() < bubble.width());
}

void tst_CarInfoEditCell::descriptionLimitAndPlaceholder()
{
    CellTable t;
    // A detail row comes before the description row.
    t.add(CarInfoEditCell::DetailStyle);
    CarInfoEditCell *cell = t.add(CarInfoEditCell::DescriptionStyle, 170);
    t.reload();
    QStringList reported;
    cell->infoChange([&](const QString &text) { reported << text; });
    ui::TextView *view = cell->textView();
    QVERIFY(cell->tishiLabel()->isVisible());
    // The placeholder states the limit the text view keeps.
    QCOMPARE(cell->tishiLabel()->text(), QStringLiteral("车辆描述（限1000字内）"));

    view->becomeFirstResponder();
    QVERIFY(!cell->tishiLabel()->isVisible());
    // 1001 copies of one CJK character. The paste is cut to 1000 and the toast is shown.
    QGuiApplication::clipboard()->setText(QString(1001, QChar(0x8f66)));
    ToastRecord::clear();
    view->paste();
    QCOMPARE(view->text().size(), 1000);
    QVERIFY(ToastRecord::texts().contains(QStringLiteral("字符串长度不得大于1000个字符")));
    // Clearing the text and ending editing reports an empty string once, and the placeholder comes
    // back.
    view->selectAll();
    QTest::keyClick(view, Qt::Key_Backspace);
    view->resignFirstResponder();
    QVERIFY(cell->tishiLabel()->isVisible());
    QCOMPARE(reported, QStringList{QString()});

    cell->setData(QStringLiteral("一手车，保养好"));
    QCOMPARE(view->text(), QStringLiteral("一手车，保养好"));
    QVERIFY(!cell->tishiLabel()->isVisible());
    // An empty description empties the box and shows the placeholder: the box shows what the
    // listing holds.
    cell->setData(QString());
    QCOMPARE(view->text(), QString());
    QVERIFY(cell->tishiLabel()->isVisible());
    // setData changed the text twice without calling back, so the one report is still the only
    // one.
    QVERIFY(reported.size() == 1);
}

void tst_CarInfoEditCell::templateSheet()
{
    CellTable t;
    CarInfoEditCell *cell = t.add(CarInfoEditCell::DescriptionStyle, 170);
    t.reload();
    AnalyticsClient::instance()->clearEvents();
    QList<int> chosen;
    cell->addTextToTextView([&](int index) { chosen << index; });
    // A second registration replaces the first callback. Each registration logs one
    // clickMyTemplate event, giving a count of 2.
    cell->addTextToTextView([&](int index) { chosen << 100 + index; }); // replaces the first
    QCOMPARE(AnalyticsClient::instance()->events().count(QStringLiteral("clickMyTemplate")), 2);

    QCOMPARE(cell->templateButton()->currentTitle(), QStringLiteral(" 我的模板"));
    QCOMPARE(cell->templateButton()->geometry(), QRect(16, 125, 115, 32));
    // Each pick reaches the callback as its button index, Cancel (2) included. With the second
    // callback that gives 101, 100, 102.
    for (int pick : {1, 0, 2}) {
        QVERIFY(PhoneFixture::tap(cell->templateButton()));
        QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 1, LongWaitMs);
        ui::ActionSheet *sheet = ui::ActionSheet::visibleSheets().first();
        QCOMPARE(sheet->button(0)->currentTitle(), QStringLiteral("使用模板内容"));
        QCOMPARE(sheet->button(1)->currentTitle(), QStringLiteral("编辑我的模板"));
        QCOMPARE(sheet->button(2)->currentTitle(), QStringLiteral("取消"));
        QVERIFY(PhoneFixture::tap(sheet->button(pick)));
        QTRY_COMPARE_WITH_TIMEOUT(ui::ActionSheet::visibleSheets().size(), 0, LongWaitMs);
    }
    QCOMPARE(chosen, (QList<int>{101, 100, 102}));
}

void tst_CarInfoEditCell::editedRowsStayInSight()
{
    CellTable t;
    // Eight 44-point rows fill 0 to 352, so the price and description rows land where the comments
    // say.
    for (int i = 0; i < 8; ++i)
        t.add(CarInfoEditCell::DetailStyle);
    CarInfoEditCell *price = t.add(CarInfoEditCell::TextStyle); // rows 352 to 396
    CarInfoEditCell *description = t.add(CarInfoEditCell::DescriptionStyle, 170); // 396 to 566
    t.reload();
    const qreal tableHeight = t.table->height();
    QCOMPARE(tableHeight, 504.0);

    // The price row's bottom (396) lies below the keyboard's top (504 - 216): the form moves up
    // until they meet.
    price->textField()->becomeFirstResponder();
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(t.table->contentOffset().y() - (396 - tableHeight + ui::Keyboard::Height)) < 1, LongWaitMs);
    price->textField()->resignFirstResponder();
    // Scrolled past the end of the content: back to the end once the keyboard goes.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(t.table->contentOffset().y() - (566 - tableHeight)) < 1, LongWaitMs);

    // The description's bottom goes 246 points above the form's bottom at once.
    description->textView()->becomeFirstResponder();
    // 62 + 246 = 308, set at once rather than animated, so it is compared without waiting.
    QCOMPARE(t.table->contentOffset().y(), 566 - tableHeight + 246);
    description->textView()->resignFirstResponder();
}

void tst_CarInfoEditCell::photoGrid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<QRect>("addButton"); // null when hidden
    QTest::addColumn<qreal>("height");

    // A thumbnail's tag is 10000 plus its index in the full list, so deleted photos leave gaps in
    // the tags.
    auto range = [](int from, int to) {
        QList<int> tags;
        for (int i = from; i < to; ++i)
            tags << 10000 + i;
        return tags;
    };
    // Five slots per row on a 60-point pitch from (14, 10). The add button takes the next free
    // slot, and the height is 12 + 60 × rows. With one photo the button is in slot 1 (x = 74);
    // with five it wraps to (14, 70) and the height is 132; with fourteen it is in slot 14, at
    // (254, 130). At fifteen photos it is hidden. An empty list has its own layout: (15, 12) and
    // 76 points.
    QTest::newRow("empty") << 0 << QList<int>() << QList<int>() << false << QRect(15, 12, 52, 52)
                           << qreal(76);
    QTest::newRow("one") << 1 << QList<int>() << range(0, 1) << true << QRect(74, 10, 52, 52) << qreal(72);
    // With the first photo deleted no thumbnail carries the badge, and the tags start at 10001.
    QTest::newRow("first deleted") << 3 << QList<int>{0} << range(1, 3) << false << QRect(134, 10, 52, 52)
                                   << qreal(72);
    QTest::newRow("four") << 4 << QList<int>() << range(0, 4) << true << QRect(254, 10, 52, 52) << qreal(72);
    QTest::newRow("five") << 5 << QList<int>() << range(0, 5) << true << QRect(14, 70, 52, 52) << qreal(132);
    QTest::newRow("fourteen") << 14 << QList<int>() << range(0, 14) << true << QRect(254, 130, 52, 52)
                              << qreal(192);
    QTest::newRow("fifteen") << 15 << QList<int>() << range(0, 15) << true << QRect() << qreal(192);
    QTest::newRow("sixteen, one deleted")
        << 16 << QList<int>{7} << (range(0, 7) + range(8, 16)) << true << QRect() << qreal(192);
    // Photos that are all deleted still count as not empty (count is 2), so the grid layout is
    // used and the empty hints stay hidden.
    QTest::newRow("all deleted") << 2 << QList<int>{0, 1} << QList<int>() << false << QRect(14, 10, 52, 52)
                                 << qreal(72);
}

void tst_CarInfoEditCell::photoGrid()
{
    QFETCH(int, count);
    QFETCH(QList<int>, deleted);
    QFETCH(QList<int>, tags);
    QFETCH(bool, badge);
    QFETCH(QRect, addButton);
    QFETCH(qreal, height);

    const QList<PicEditItemPtr> list = photos(count, deleted);
    // The row height comes from the list alone, so the table can size the row before any cell
    // exists.
    QCOMPARE(CarInfoEditCell::photoRowHeight(list), height);
    CellTable t;
    CarInfoEditCell *cell = t.add(CarInfoEditCell::PhotoGridStyle, height);
    t.reload();
    // Six photos are laid out first, so the child count below shows that the old thumbnails were
    // removed.
    cell->setData(photos(6)); // an earlier layout is replaced, not added to
    cell->setData(QVariant::fromValue(list));

    const QList<DLImageView *> thumbs = cell->thumbnails();
    QCOMPARE(cell->contentView()->findChildren<DLImageView *>(Qt::FindDirectChildrenOnly).size(),
             tags.size());
    QList<int> shownTags;
    for (int k = 0; k < thumbs.size(); ++k) {
        DLImageView *thumb = thumbs.at(k);
        shownTags << thumb->tag();
        // The same slot arithmetic as the add button: column k % 5, row k / 5.
        QCOMPARE(thumb->geometry(), QRect(14 + 60 * (k % 5), 10 + 60 * (k / 5), 52, 52));
        QCOMPARE(thumb->HeadImage()->isVisible(), badge && k == 0);
        QVERIFY(thumb->geometry().bottom() < height);
    }
    QCOMPARE(shownTags, tags);
    QCOMPARE(cell->addImageButton()->isVisible(), !addButton.isNull());
    if (!addButton.isNull())
        QCOMPARE(cell->addImageButton()->geometry(), addButton);
    // The hints follow the photo count, not the number of photos shown.
    const bool empty = count == 0;
    QCOMPARE(cell->pointLabel()->isVisible(), empty);
    QCOMPARE(cell->tishiLabel()->isVisible(), empty);
    if (empty)
        QCOMPARE(cell->tishiLabel()->text(), QStringLiteral("车源照片最少上传4张，最多上传15张"));
}

void tst_CarInfoEditCell::photoTapsAndAddButton()
{
    CellTable t;
    CarInfoEditCell *cell = t.add(CarInfoEditCell::PhotoGridStyle, 72);
    t.reload();
    QList<PicEditItemPtr> list = photos(3, {0});
    // Photo 0 is deleted, so thumbnail 0 is photo 1 (Uploading) and thumbnail 1 is photo 2
    // (UploadFailed).
    list[2]->canUpdate = PicEditItem::UploadFailed;
    list[1]->canUpdate = PicEditItem::Uploading;
    // With no callbacks set, taps on a thumbnail or on the add button do nothing.
    cell->setData(list); // no callbacks yet: taps are ignored
    QVERIFY(PhoneFixture::tap(cell->thumbnails().first()));
    QVERIFY(PhoneFixture::tap(cell->addImageButton()));

    QList<int> tapped;
    int adds = 0;
    // Callbacks set after setData still reach the thumbnails and button already shown.
    cell->chooseImage([&](DLImageView *view) { tapped << view->tag(); });
    cell->addImage([&](ui::Button *button) { adds += button == cell->addImageButton(); });
    QCOMPARE(cell->thumbnails().at(0)->progressState(), int(PicEditItem::Uploading));
    QCOMPARE(cell->thumbnails().at(1)->progressState(), int(PicEditItem::UploadFailed));
    for (DLImageView *thumb : cell->thumbnails())
        PhoneFixture::tapAt(t.phone.window, thumb->mapTo(t.phone.window, thumb->rect().center()));
    PhoneFixture::tapAt(t.phone.window, cell->addImageButton()->mapTo(
                                            t.phone.window, cell->addImageButton()->rect().center()));
    // The tags of photos 1 and 2, in grid order.
    QCOMPARE(tapped, (QList<int>{10001, 10002}));
    QCOMPARE(adds, 1);
}

void tst_CarInfoEditCell::plainStyle()
{
    CellTable t;
    // A style number none of the other tests use: the cell creates no input widgets, hides the
    // separator line, ignores data and titles, and stays selectable.
    CarInfoEditCell *cell = t.add(7);
    t.reload();
    cell->setData(QStringLiteral("x"));
    cell->setData(photos(2));
    cell->setDetailTitle(QStringLiteral("y"));
    QVERIFY(!cell->textField() && !cell->Button_switch() && !cell->textView() && !cell->addImageButton());
    QVERIFY(!cell->lineView()->isVisible());
    QVERIFY(cell->EnableSelect());
}

QTEST_MAIN(tst_CarInfoEditCell)
#include "tst_CarInfoEditCell.moc"
