// The lead rows: each layout with its texts, the handling mark of each lead state, and calling:
// which leads may be called, which numbers are dialled (and how they are written into the
// "tel:" address), and that the list hears of a call only once the call was placed.
#include "leads/LeadCells.h"
#include "leads/PhoneButton.h"
#include "platform/AnalyticsClient.h"
#include "platform/UrlOpener.h"
#include "screens/Color16.h"
#include "screens/PaomaLabel.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/ToastRecord.h"
#include "ui/ViewTree.h"

#include <QtTest>

namespace {

// Builds a lead bean in the given deal state with fixed texts, so every test can check a row's
// labels against known values; only the state and the phone vary. The three titles differ so that
// a layout check can tell which title lines a row shows and which it leaves out.
BusinessShowBeanPtr lead(const QString &state, const QString &phone = QStringLiteral("13812345678"))
{
    auto bean = BusinessShowBeanPtr::create();
    bean->setBid(QStringLiteral("880001"));
    bean->setTitle(QStringLiteral("标题一"));
    bean->setTitle2(QStringLiteral("标题二"));
    bean->setTitle3(QStringLiteral("标题三"));
    // The row shows this time shortened: layouts expects "14-05-06", so the century "20" and the
    // clock time " 10:20" are dropped.
    bean->setTime(QStringLiteral("2014-05-06 10:20"));
    bean->setLinkName(QStringLiteral("张先生"));
    // The default is an eleven-digit mobile; calling's "pending, placed" row expects it as
    // tel:13812345678, unchanged after the scheme.
    bean->setPhone(phone);
    // The marks data names the states "1" pending, "2" handled, "4" expired and "5" lost; the
    // string "3" is shown there to behave as handled.
    bean->setDealStatus(state);
    return bean;
}

// Every label of the row that shows the text, with its colour.
QList<ui::Label *> labelsShowing(QWidget *row, const QString &text)
{
    QList<ui::Label *> found;
    for (ui::Label *label : row->findChildren<ui::Label *>()) {
        // findChildren searches all descendants; a PaomaLabel with the same text is skipped, so it
        // does not count toward the one label that layouts expects per shown text.
        if (label->text() == text && !qobject_cast<PaomaLabel *>(label))
            found << label;
    }
    // Empty when no label matches, which layouts uses for its hidden texts.
    return found;
}

} // namespace

// Qt Test class: each private slot is a test function, and a slot named X_data supplies the rows
// that X runs once for each.
class tst_LeadRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Toasts are recorded globally, so they are cleared before each test function and data row;
    // calling then sees only the toasts of its own tap.
    void init() { ToastRecord::clear(); }
    void cleanup()
    {
        // Puts back the default handler and forgets the opened URLs, so callWithoutBlock's count
        // of one and calling's list of opened URLs see only their own calls.
        UrlOpener::setHandler({});
        UrlOpener::clearOpenedUrls();
    }

    // Each row names a btype, the class LeadCells::create must return for it, the row height, and
    // which of the three titles appear.
    void layouts_data()
    {
        QTest::addColumn<int>("btype");
        QTest::addColumn<QString>("className");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QStringList>("shown"); // texts the row shows
        QTest::addColumn<QStringList>("hidden"); // texts it does not

        // The three titles, for the layouts that show every line.
        const QStringList all{"标题一", "标题二", "标题三"};
        // btype 1 is the shortest row, 54 high, with only the first title.
        QTest::newRow("1 purchase") << 1 << "PurchaseCell" << 54.0 << QStringList{"标题一"}
                                    << QStringList{"标题二", "标题三"};
        QTest::newRow("2 sale or trade")
            << 2 << "PermuteUsedCarCell" << 130.0 << QStringList{"标题一", "标题二"} << QStringList{"标题三"};
        QTest::newRow("3 booked visit") << 3 << "OrderVisitCell" << 100.0 << all << QStringList();
        QTest::newRow("4 other") << 4 << "SJOtherTypeCell" << 78.0 << QStringList{"标题一", "标题二"}
                                 << QStringList{"标题三"};
        QTest::newRow("5 trade-in") << 5 << "OrderPermuteCell" << 145.0 << all << QStringList();
        // Any btype outside 1 to 5, whether 0, too large or negative, falls back to PlainLeadCell,
        // which has all three titles and the tallest height of 145.
        QTest::newRow("0 unknown: plain") << 0 << "PlainLeadCell" << 145.0 << all << QStringList();
        QTest::newRow("9 unknown: plain") << 9 << "PlainLeadCell" << 145.0 << all << QStringList();
        QTest::newRow("-1 unknown: plain") << -1 << "PlainLeadCell" << 145.0 << all << QStringList();
    }
    // Checks one btype: its class, its height as LeadCells reports it and as the widget has it,
    // which texts show and where, the shortened time and the contact name.
    void layouts()
    {
        QFETCH(int, btype);
        QFETCH(QString, className);
        QFETCH(qreal, height);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);

        // unique_ptr deletes the row when each data row's check ends.
        std::unique_ptr<SJTableViewCell> row(LeadCells::create(btype));
        // className comes from the meta-object, so the most derived class's name is compared, not
        // SJTableViewCell's.
        QCOMPARE(QString::fromLatin1(row->metaObject()->className()), className);
        // Height is checked twice: from the static LeadCells::rowHeight(btype), which needs no
        // row, and from the built widget; both must equal the data.
        QCOMPARE(LeadCells::rowHeight(btype), height);
        QCOMPARE(qreal(row->height()), height);
        // State "1" is pending, so no text is greyed for this check.
        row->setBean(lead(QStringLiteral("1")));
        for (const QString &text : shown) {
            const QList<ui::Label *> labels = labelsShowing(row.get(), text);
            // Exactly one label per shown text; a text shown twice fails, with the text as the
            // message.
            QVERIFY2(labels.size() == 1, qPrintable(text));
            // Every label lies inside the row, left of the call button.
            const QRect frame = labels.first()->geometry();
            // QRect::bottom() is top plus height minus one, so bottom < height means the label
            // ends inside the row; for btype 1 the bottom may be at most 53. The right edge is
            // checked against a row width of 320 minus PhoneButtonWidth.
            QVERIFY2(frame.bottom() < height && frame.right() < 320 - SJTableViewCell::PhoneButtonWidth,
                     qPrintable(text));
        }
        // No non-marquee label may show a hidden title; a label that exists but shows other text
        // passes.
        for (const QString &text : hidden)
            QVERIFY2(labelsShowing(row.get(), text).isEmpty(), qPrintable(text));
        // The time as the list shows it and the contact on the call button.
        QCOMPARE(row->timeLabel()->text(), QStringLiteral("14-05-06"));
        QCOMPARE(row->Btn_Phone()->nameLabel()->btnText(), QStringLiteral("张先生"));
        // The call button spans the row's full height; int() truncates the qreal, which loses
        // nothing here since every height in the data is whole.
        QCOMPARE(row->Btn_Phone()->geometry().height(), int(height));
    }

    // Columns: the state string; whether the mark image and label show; their image name, text and
    // colour; whether title and time grey out; and whether the call button can dial.
    void marks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("markShown");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<bool>("greyed");
        QTest::addColumn<bool>("callable");

        // Pending shows no mark; the empty image, text and zero colour are never read, as
        // markShown is false.
        QTest::newRow("1 pending") << "1" << false << ""
                                   << "" << 0u << false << true;
        QTest::newRow("2 handled") << "2" << true << "img_yichuli"
                                   << "已处理" << 0xffe69024u << false << true;
        // Expired and lost are the only rows that grey and forbid calling; in every row of this
        // data greyed is the opposite of callable.
        QTest::newRow("4 expired") << "4" << true << "img_guoqi"
                                   << "已过期" << 0xff8a8a8au << true << false;
        QTest::newRow("5 lost") << "5" << true << "img_diushi"
                                << "已丢失" << 0xffc12909u << true << false;
        // A state the rows do not name keeps the layout's mark and stays callable.
        QTest::newRow("3 other") << "3" << true << "img_yichuli"
                                 << "已处理" << 0xffe69024u << false << true;
    }
    // Runs each state through btypes 1 to 5; the plain row for other btypes is covered by
    // reusedRows only.
    void marks()
    {
        QFETCH(QString, state);
        QFETCH(bool, markShown);
        QFETCH(QString, image);
        QFETCH(QString, text);
        QFETCH(quint32, colour);
        QFETCH(bool, greyed);
        QFETCH(bool, callable);

        for (int btype = 1; btype <= 5; ++btype) {
            std::unique_ptr<SJTableViewCell> row(LeadCells::create(btype));
            row->setBean(lead(state));
            // isHidden is negated so that the value reads as "shown", like the column.
            QCOMPARE(!ui::isHidden(row->yichuliImageView()), markShown);
            QCOMPARE(!ui::isHidden(row->yichuliLabel()), markShown);
            // Image, text and colour are checked only when the mark shows.
            if (markShown) {
                QCOMPARE(row->yichuliImageView()->imageName(), image);
                QCOMPARE(row->yichuliLabel()->text(), text);
                QCOMPARE(row->yichuliLabel()->textColor(), colorWithInt(colour));
            }
            // Greyed rows share 0xffd9d7d7 for the first title and the time; otherwise the title
            // is 0xff000000 and the time 0xffbdbdbd.
            const QColor titleColour = colorWithInt(greyed ? 0xffd9d7d7 : 0xff000000);
            QCOMPARE(row->titleLabel1()->textColor(), titleColour);
            QCOMPARE(row->timeLabel()->textColor(), colorWithInt(greyed ? 0xffd9d7d7 : 0xffbdbdbd));
            // Greyed rows also swap the clock image, and rows that cannot call swap the phone
            // image just below.
            QCOMPARE(row->timeImageView()->imageName(),
                     greyed ? QStringLiteral("img_guoqi_clock") : QStringLiteral("img_shangji_time"));
            // Every row here has the default mobile, so canCallPhone follows the state alone.
            QCOMPARE(row->Btn_Phone()->canCallPhone(), callable);
            QCOMPARE(row->Btn_Phone()->phoneImageView()->imageName(),
                     callable ? QStringLiteral("img_button_phone") : QStringLiteral("img_guoqi_phone"));
        }
    }

    // A row handed back by the table for another lead shows that lead in full: nothing of the
    // lead it showed before stays.
    void reusedRows_data()
    {
        // Each data row gives the state of the lead shown first and the state of the lead set
        // after prepareForReuse.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // A greyed state followed by a plain one catches grey colours or images left behind;
        // "pending, then lost" checks the reverse, greying applied to a reset row.
        QTest::newRow("expired, then pending") << "4"
                                               << "1";
        QTest::newRow("lost, then handled") << "5"
                                            << "2";
        QTest::newRow("pending, then lost") << "1"
                                            << "5";
        // "3" after "2" checks that an unnamed state shows the handled mark on a reused row as it
        // does on a fresh one.
        QTest::newRow("handled, then other") << "2"
                                             << "3";
    }
    void reusedRows()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Includes btype 0, the plain row, which marks leaves out.
        for (int btype = 0; btype <= 5; ++btype) {
            std::unique_ptr<SJTableViewCell> reused(LeadCells::create(btype));
            std::unique_ptr<SJTableViewCell> fresh(LeadCells::create(btype));
            // A row's reuseIdentifier must equal the one LeadCells::reuseIdentifier gives for the
            // same btype.
            QCOMPARE(reused->reuseIdentifier(), LeadCells::reuseIdentifier(btype));
            reused->setBean(lead(first));
            // The order of a table reuse: the row shows a first lead, is reset, then receives the
            // second.
            reused->prepareForReuse();
            auto bean = lead(second);
            // A different first title makes any title left over from the first lead show up as a
            // mismatch against the fresh row.
            bean->setTitle(QStringLiteral("另一个"));
            reused->setBean(bean);
            fresh->setBean(bean);
            // The row must hold the bean it was given last, compared as a pointer.
            QCOMPARE(reused->bean(), bean);
            // No values are stated; each check compares with the fresh row, so the reused row must
            // look exactly like a newly made one with the same bean.
            QCOMPARE(!ui::isHidden(reused->yichuliImageView()), !ui::isHidden(fresh->yichuliImageView()));
            QCOMPARE(!ui::isHidden(reused->yichuliLabel()), !ui::isHidden(fresh->yichuliLabel()));
            QCOMPARE(reused->yichuliImageView()->imageName(), fresh->yichuliImageView()->imageName());
            QCOMPARE(reused->yichuliLabel()->text(), fresh->yichuliLabel()->text());
            QCOMPARE(reused->yichuliLabel()->textColor(), fresh->yichuliLabel()->textColor());
            QCOMPARE(reused->timeImageView()->imageName(), fresh->timeImageView()->imageName());
            QCOMPARE(reused->Btn_Phone()->canCallPhone(), fresh->Btn_Phone()->canCallPhone());
            // Labels are paired by position: both rows come from the same create(btype), so their
            // children are in the same order, and equal counts are checked first.
            const QList<ui::Label *> a = reused->findChildren<ui::Label *>();
            const QList<ui::Label *> b = fresh->findChildren<ui::Label *>();
            QCOMPARE(a.size(), b.size());
            for (int i = 0; i < a.size(); ++i) {
                QCOMPARE(a.at(i)->text(), b.at(i)->text());
                QCOMPARE(a.at(i)->textColor(), b.at(i)->textColor());
            }
        }
    }

    // The booked visit keeps its visit text's colour when the lead is gone; the trade-in greys
    // its third line too.
    void greyedThirdLines()
    {
        // An expired lead on the booked-visit row.
        OrderVisitCell visit;
        visit.setBean(lead(QStringLiteral("4")));
        // yuyueLabel shows the third title.
        QCOMPARE(visit.yuyueLabel()->text(), QStringLiteral("标题三"));
        // Its colour stays YuyueColor although the lead is expired, while detailTitleLabel1 takes
        // the greyed colour.
        QCOMPARE(visit.yuyueLabel()->textColor(), colorWithInt(OrderVisitCell::YuyueColor));
        QCOMPARE(visit.detailTitleLabel1()->textColor(), colorWithInt(0xffd9d7d7));
        // A lost lead on the trade-in row, where titleLabel2 holds the third title and greys like
        // the details.
        OrderPermuteCell permute;
        permute.setBean(lead(QStringLiteral("5")));
        QCOMPARE(permute.titleLabel2()->text(), QStringLiteral("标题三"));
        QCOMPARE(permute.titleLabel2()->textColor(), colorWithInt(0xffd9d7d7));
        QCOMPARE(permute.detailTitleLabel1()->textColor(), colorWithInt(0xffd9d7d7));
    }

    // Each row pairs a phone text as stored on a lead with the expected tel: address, or empty
    // when nothing may be dialled; the comments above the rows group them.
    void dialAddresses_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("address"); // empty: not dialled

        // Plain digits pass through unchanged after "tel:".
        QTest::newRow("mobile") << "13812345678"
                                << "tel:13812345678";
        QTest::newRow("international") << "+8613812345678"
                                       << "tel:+8613812345678";
        // Numbers as people write them: the grouping goes, the digits and a leading "+" stay.
        QTest::newRow("outer spaces") << " 13812345678 "
                                      << "tel:13812345678";
        QTest::newRow("inner spaces") << "138 1234 5678"
                                      << "tel:13812345678";
        // Only the dash goes: "010-62345678" becomes "01062345678", keeping the leading 0.
        QTest::newRow("landline with dash") << "010-62345678"
                                            << "tel:01062345678";
        QTest::newRow("brackets, space and dash") << "(010) 6234-5678"
                                                  << "tel:01062345678";
        QTest::newRow("dots") << "138.1234.5678"
                              << "tel:13812345678";
        QTest::newRow("international with spaces") << "+86 138 1234 5678"
                                                   << "tel:+8613812345678";
        // No-break spaces separate groups like ordinary spaces.
        QTest::newRow("no-break spaces") << QStringLiteral("138\u00A01234\u00A05678") << "tel:13812345678";
        // Brackets and spaces of these widths separate groups like their ASCII forms and are
        // dropped.
        QTest::newRow("ideographic space and full-width brackets")
            << QStringLiteral("\uFF08010\uFF09\u300062345678") << "tel:01062345678";
        QTest::newRow("en dash and tab") << QStringLiteral("010\u2013\t62345678") << "tel:01062345678";
        QTest::newRow("landline with area code in spaces") << "0755 8234 5678"
                                                           << "tel:075582345678";
        QTest::newRow("service line") << "400 820 8820"
                                      << "tel:4008208820";
        // A leading "+" keeps the number international: "+86 755 8234 5678" becomes
        // "+8675582345678".
        QTest::newRow("+86 landline") << "+86 755 8234 5678"
                                      << "tel:+8675582345678";
        QTest::newRow("+86 Beijing landline") << "+86 10 6234 5678"
                                              << "tel:+861062345678";
        // A five-digit number is dialled when it is the whole text; the short-number rows further
        // down show which are.
        QTest::newRow("short service number") << "95555"
                                              << "tel:95555";
        // Full-width digits, "+" and "-", as Chinese input methods type them.
        QTest::newRow("full-width digits")
            << QStringLiteral("\uFF11\uFF13\uFF18\uFF10\uFF10\uFF11\uFF13\uFF18"
                              "\uFF10\uFF10\uFF10")
            << "tel:13800138000";
        // "138" is no short number libphonenumber knows: the start of a mobile.
        QTest::newRow("full-width short digits") << "１３８"
                                                 << "";
        // A known short number in full-width digits is dialled; the three full-width digits of the
        // row above are not.
        QTest::newRow("full-width emergency number") << "１２０"
                                                     << "tel:120";
        // Full-width plus, dash and ideographic space act as their ASCII forms, giving the same
        // address as "+86 10 6234 5678".
        QTest::newRow("full-width plus, dash and space")
            << QStringLiteral("\uFF0B\uFF18\uFF16\u3000\uFF11\uFF10\uFF0D\uFF16\uFF12\uFF13\uFF14"
                              "\uFF15\uFF16\uFF17\uFF18")
            << "tel:+861062345678";
        // Half- and full-width digits may mix within one number.
        QTest::newRow("half- and full-width mixed")
            << QStringLiteral("138\uFF10\uFF10138000") << "tel:13800138000";
        // Two numbers: the first is dialled.
        QTest::newRow("two mobiles, space") << "13800138000 13900139000"
                                            << "tel:13800138000";
        // Comma, full-width comma, slash, enumeration comma and semicolon all end the first
        // number.
        QTest::newRow("two mobiles, comma") << "13800138000,13900139000"
                                            << "tel:13800138000";
        QTest::newRow("two mobiles, full-width comma")
            << QStringLiteral("13800138000\uFF0C13900139000") << "tel:13800138000";
        QTest::newRow("two mobiles, slash") << "13800138000/13900139000"
                                            << "tel:13800138000";
        QTest::newRow("two mobiles, enumeration comma") << "13800138000、13900139000"
                                                        << "tel:13800138000";
        QTest::newRow("two mobiles, semicolon and spaces") << "138 0013 8000 ; 139 0013 9000"
                                                           << "tel:13800138000";
        // The first number decides even when the kinds differ: a landline before a mobile dials
        // the landline.
        QTest::newRow("landline and mobile, space") << "0755-82345678 13900139000"
                                                    << "tel:075582345678";
        // Two local lines give the first; but a local line followed by a mobile gives the mobile,
        // as the row "82345678 13900139000" shows.
        QTest::newRow("two local lines, space") << "82345678 87654321"
                                                << "tel:82345678";
        QTest::newRow("mobile and international") << "13800138000 +8613900139000"
                                                  << "tel:13800138000";
        // Each "+" starts a new international number; the first is dialled, "+1 415 555 2671"
        // becoming "+14155552671".
        QTest::newRow("two international") << "+1 415 555 2671 +44 20 7946 0958"
                                           << "tel:+14155552671";
        // A separator with nothing after it leaves the first number as it is.
        QTest::newRow("trailing separator") << "13800138000, "
                                            << "tel:13800138000";
        // An extension after the number is not dialled.
        QTest::newRow("extension after a dash") << "0755-82345678-801"
                                                << "tel:075582345678";
        // After a mobile, a dash and three digits are an extension too.
        QTest::newRow("extension after a mobile") << "13800138000-801"
                                                  << "tel:13800138000";
        // In "8234-5678-801" the first dash joins the local line's groups and the second opens the
        // extension, giving 82345678.
        QTest::newRow("extension after a local line") << "8234-5678-801"
                                                      << "tel:82345678";
        // A three-digit group after a complete landline is read as an extension, not as more
        // digits.
        QTest::newRow("extension after a space") << "010 6234 5678 801"
                                                 << "tel:01062345678";
        QTest::newRow("extension with 转") << "0755-82345678转801"
                                           << "tel:075582345678";
        QTest::newRow("extension with 转 and spaces") << "0755-82345678 转 801"
                                                      << "tel:075582345678";
        QTest::newRow("extension with 分机") << "010-62345678分机8012"
                                             << "tel:01062345678";
        QTest::newRow("extension with ext") << "0755-82345678 ext 801"
                                            << "tel:075582345678";
        QTest::newRow("extension with Ext.:") << "0755-82345678 Ext.: 801"
                                              << "tel:075582345678";
        QTest::newRow("extension with full-width digits")
            << QStringLiteral("0755-82345678\u8F6C\uFF18\uFF10\uFF11") << "tel:075582345678";
        // An extension ends the number; the number after the comma is not dialled, as the first
        // already was.
        QTest::newRow("extension, then another number") << "0755-82345678-801, 13900139000"
                                                        << "tel:075582345678";
        // A country code with or without "+" or "00", and the trunk "(0)" after it: the
        // international form.
        QTest::newRow("country code without plus") << "86 138 0013 8000"
                                                   << "tel:+8613800138000";
        // Eleven digits run on after "86" are read as a country code with a mobile and given a
        // "+".
        QTest::newRow("country code run on") << "8613800138000"
                                             << "tel:+8613800138000";
        // "(0)" after the country code is dropped, leaving +861062345678.
        QTest::newRow("trunk zero after the country code") << "+86 (0)10 6234 5678"
                                                           << "tel:+861062345678";
        // A leading "00" becomes "+".
        QTest::newRow("country code after 00") << "0086 10 6234 5678"
                                               << "tel:+861062345678";
        // Grouping and extensions our own reader did not know.
        QTest::newRow("extension after a comma") << "0755-82345678, ext. 801"
                                                 << "tel:075582345678";
        QTest::newRow("em dash") << QStringLiteral("010\u201462345678") << "tel:01062345678";
        QTest::newRow("two em dashes") << QStringLiteral("0755\u2014\u201482345678") << "tel:075582345678";
        // A number inside other text: the first one.
        QTest::newRow("two mobiles, 或") << "13800138000或13900139000"
                                         << "tel:13800138000";
        QTest::newRow("a mobile and a remark in brackets") << "13800138000（微信同号）"
                                                           << "tel:13800138000";
        QTest::newRow("a name, then the number") << "张先生 13800138000"
                                                 << "tel:13800138000";
        QTest::newRow("a number, a word and another number") << "0755-82345678 或 13900139000"
                                                             << "tel:075582345678";
        // An extension the reader cannot read still ends the first number, which is dialled; the
        // second number is ignored.
        QTest::newRow("an unread extension first, then a number") << "0755-82345678-801 或 13900139000"
                                                                  << "tel:075582345678";
        // Not numbers.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only separators") << "+--"
                                         << "";
        QTest::newRow("only spaces") << QStringLiteral("  \u00A0 ") << "";
        // A "+" after a digit spoils the whole text, not just what follows it; the "4191+852" row
        // below behaves the same.
        QTest::newRow("plus after a digit") << "86+13812345678"
                                            << "";
        // A doubled leading "+" collapses into one.
        QTest::newRow("two pluses") << "++8613812345678"
                                    << "tel:+8613812345678";
        // "#" and what follows it are dropped like an extension.
        QTest::newRow("extension hash") << "13812345678#1"
                                        << "tel:13812345678";
        // Text with "?", "/.." or another scheme yields no address; every address in this data is
        // "tel:" followed by digits and at most one leading "+".
        QTest::newRow("query injection") << "138?body=x"
                                         << "";
        QTest::newRow("path injection") << "138/../x"
                                        << "";
        QTest::newRow("another scheme") << "javascript:alert(1)"
                                        << "";
        QTest::newRow("full-width letters") << "ｔｅｌ１３８"
                                            << "";
        QTest::newRow("letters") << "call me"
                                 << "";
        // Twenty-two digits with no break are not split into two mobiles.
        QTest::newRow("digits run together past any number") << "1380013800013900139000"
                                                             << "";
        // A group of seven digits after a complete mobile is ignored and the mobile dialled.
        QTest::newRow("more digits after a whole number") << "13800138000 1390013"
                                                          << "tel:13800138000";
        // Yet a dash and seven digits after a landline spoil it: three digits after the dash are
        // an extension, as in "0755-82345678-801", but seven are not.
        QTest::newRow("more digits after a whole number, dash") << "0755-82345678-1234567"
                                                                << "";
        QTest::newRow("a number and a word in a list") << "13800138000/张先生"
                                                       << "tel:13800138000";
        QTest::newRow("a number and a word") << "13800138000 张先生"
                                             << "tel:13800138000";
        // An extension word with no digits after it is ignored.
        QTest::newRow("extension word without digits") << "0755-82345678转"
                                                       << "tel:075582345678";
        // An extension word before any number leaves nothing to dial.
        QTest::newRow("extension word before the number") << "转801"
                                                          << "";
        QTest::newRow("extension word with letters") << "0755-82345678 ext abc"
                                                     << "tel:075582345678";
        QTest::newRow("only list separators") << QStringLiteral(",\u3001/;") << "";
        // A "+" inside the groups of one number spoils it.
        QTest::newRow("plus inside a number") << "138 0013+8000"
                                              << "";
        // Only a complete number of its kind is dialled: never a count, a time, an index or a run
        // of digits one short or one long; a complete number after one of them is.
        QTest::newRow("mobile one digit short") << "1380013800"
                                                << "";
        // One digit short or long fails: the row above has ten digits, this one twelve, against
        // the eleven of 13800138000.
        QTest::newRow("mobile one digit long") << "138001380001"
                                               << "";
        // Ten digits against the twelve of 075582345678.
        QTest::newRow("landline one digit short") << "0755823456"
                                                  << "";
        QTest::newRow("landline one digit long") << "0755823456789"
                                                 << "";
        // Local lines are dialled at seven digits (8234567) and eight (82345678); six and nine are
        // not.
        QTest::newRow("local line one digit short") << "823456"
                                                    << "";
        QTest::newRow("local line one digit long") << "823456789"
                                                   << "";
        // Nine digits against the ten of 4008208820.
        QTest::newRow("service line one digit short") << "400810888"
                                                      << "";
        // 9555 fails where 95555 and 955555 pass.
        QTest::newRow("short service number one digit short") << "9555"
                                                              << "";
        // Six digits: a 95 number libphonenumber's short-number data of China holds.
        QTest::newRow("six-digit short service number") << "955555"
                                                        << "tel:955555";
        // Four digits fail too; the shortest numbers dialled here have three, such as 110, 120 and
        // 119.
        QTest::newRow("short number one digit long") << "1100"
                                                     << "";
        QTest::newRow("one digit") << "0"
                                   << "";
        // "24" is too short for any kind.
        QTest::newRow("two digits") << "24"
                                    << "";
        QTest::newRow("+86 mobile one digit short") << "+86 138 0013 800"
                                                    << "";
        // "+1 23" is too short for the number "+1" begins.
        QTest::newRow("international, too few digits") << "+1 23"
                                                       << "";
        // An index followed by "、" or ". " is skipped and the mobile after it dialled.
        QTest::newRow("an index, then the number") << "1、13800138000"
                                                   << "tel:13800138000";
        QTest::newRow("an index with a dot, then the number") << "1. 13800138000"
                                                              << "tel:13800138000";
        QTest::newRow("a time, then the number") << "8点后联系 13800138000"
                                                 << "tel:13800138000";
        QTest::newRow("a clock time, then the number") << "20:30 13800138000"
                                                       << "tel:13800138000";
        QTest::newRow("a count, then the number") << "3台 13800138000"
                                                  << "tel:13800138000";
        QTest::newRow("hours, then a service line") << "24小时热线 400-810-8888"
                                                    << "tel:4008108888";
        // A complete number wins after an incomplete one: 1380013800 has ten digits, so
        // 13900139000 is dialled.
        QTest::newRow("a number one digit short, then a mobile") << "1380013800/13900139000"
                                                                 << "tel:13900139000";
        QTest::newRow("a number one digit short, then a local line") << "823456/8234-5678"
                                                                     << "tel:82345678";
        QTest::newRow("an index, then a local line") << "1、8234-5678"
                                                     << "tel:82345678";
        // Two short numbers side by side give nothing, unlike two mobiles; a short number is
        // dialled only when it is the whole text.
        QTest::newRow("two short service numbers") << "955555/95555"
                                                   << "";
        // "Tel" glued to the digits is dropped as a label; "Fax0755-82345678" below gives nothing
        // instead.
        QTest::newRow("Tel before the number") << "Tel13800138000"
                                               << "tel:13800138000";
        QTest::newRow("TEL: before a landline") << "TEL: 0755-82345678"
                                                << "tel:075582345678";
        // The label does not rescue a ten-digit mobile.
        QTest::newRow("Tel before a short number") << "Tel1380013800"
                                                   << "";
        // Short service and emergency numbers libphonenumber's metadata of China knows, dialled
        // only as all the text says; those it does not know are not dialled.
        QTest::newRow("emergency number") << "110"
                                          << "tel:110";
        // Single three-digit short numbers, alone or in spaces, are dialled as written.
        QTest::newRow("ambulance") << "120"
                                   << "tel:120";
        QTest::newRow("emergency number in spaces") << " 119 "
                                                    << "tel:119";
        // "Tel:" before a short number still leaves the number as the whole text.
        QTest::newRow("Tel before an emergency number") << "Tel: 119"
                                                        << "tel:119";
        QTest::newRow("carrier service number") << "10086"
                                                << "tel:10086";
        // A dash inside a short number is dropped: "95-555" gives "95555".
        QTest::newRow("95 service number with a dash") << "95-555"
                                                       << "tel:95555";
        QTest::newRow("special service number") << "114"
                                                << "";
        QTest::newRow("public service number") << "12345"
                                               << "";
        // Two emergency numbers with a slash give nothing, and so does an emergency number with 转
        // and an extension.
        QTest::newRow("two emergency numbers") << "110/120"
                                               << "";
        QTest::newRow("emergency number with an extension") << "110转1"
                                                            << "";
        // An emergency number before a mobile is passed over and the mobile dialled.
        QTest::newRow("emergency number, then a mobile") << "110 13800138000"
                                                         << "tel:13800138000";
        QTest::newRow("a word and an emergency number, then a mobile") << "报警110 13800138000"
                                                                       << "tel:13800138000";
        QTest::newRow("short service number, then a mobile") << "95555/13800138000"
                                                             << "tel:13800138000";
        // "1-10" reads as a count or range, not a number.
        QTest::newRow("a count and a number") << "1-10"
                                              << "";
        // Seven digits grouped 3-4 give a local line.
        QTest::newRow("local line of seven digits") << "823-4567"
                                                    << "tel:8234567";
        QTest::newRow("local line in two groups of four") << "8234 5678"
                                                          << "tel:82345678";
        // A valid number is dialled before a local line written ahead of it.
        QTest::newRow("a local line, then a mobile") << "82345678 13900139000"
                                                     << "tel:13900139000";
        // Prices, dates, times and decimals are no number: their digits are never joined into
        // a short number or a local line, and a number after them is dialled.
        QTest::newRow("price in ten thousands") << "12.5万"
                                                << "";
        // A price's digits are not joined into a number, with or without the currency sign or "万".
        QTest::newRow("price with a currency sign") << "¥12.5万"
                                                    << "";
        QTest::newRow("decimal") << "12.5"
                                 << "";
        // "11.9" does not become 119, though its digits would make an emergency number.
        QTest::newRow("decimal of an emergency number's digits") << "11.9"
                                                                 << "";
        QTest::newRow("decimal with a zero") << "12.0"
                                             << "";
        // The full-width point acts as the ASCII dot.
        QTest::newRow("full-width decimal") << "１１．０"
                                            << "";
        QTest::newRow("small decimal") << "3.5"
                                       << "";
        QTest::newRow("price range") << "12.5-13.5"
                                     << "";
        // A date's dashes, slashes or dots do not act as grouping: "2024-12-16" would otherwise
        // join to eight digits, the length of a local line like 82345678.
        QTest::newRow("date with dashes") << "2024-12-16"
                                          << "";
        QTest::newRow("date with slashes") << "2024/12/16"
                                           << "";
        QTest::newRow("date with dots") << "2024.12.16"
                                        << "";
        QTest::newRow("date in words") << "2024年12月16日"
                                       << "";
        QTest::newRow("full-width date") << "２０２４－１２－１６"
                                         << "";
        // Clock times and opening hours likewise give nothing.
        QTest::newRow("clock time") << "20:30"
                                    << "";
        QTest::newRow("opening hours") << "8:30-17:30"
                                       << "";
        QTest::newRow("opening hours with dots") << "8.30-17.30"
                                                 << "";
        // A decimal glued to a local line spoils it, whereas after 转 in the next row the decimal
        // is ignored and the local line dialled.
        QTest::newRow("a decimal after a local line") << "8234-5678.5"
                                                      << "";
        // What follows an extension word is never dialled, whatever it is.
        QTest::newRow("a decimal as an extension") << "8234-5678转12.5"
                                                   << "tel:82345678";
        // A number after a price, decimal, date or time is dialled as if they were absent.
        QTest::newRow("a price, then the number") << "12.5万 13800138000"
                                                  << "tel:13800138000";
        QTest::newRow("a price with a currency sign, then the number") << "¥12.5万 13800138000"
                                                                       << "tel:13800138000";
        QTest::newRow("a decimal, then the number") << "3.5 13800138000"
                                                    << "tel:13800138000";
        QTest::newRow("a decimal of an emergency number's digits, then the number") << "11.9 13800138000"
                                                                                    << "tel:13800138000";
        QTest::newRow("a date, then the number") << "2024-12-16 13800138000"
                                                 << "tel:13800138000";
        QTest::newRow("a date with dots, then the number") << "2024.12.16 13800138000"
                                                           << "tel:13800138000";
        QTest::newRow("a date with slashes, then the number") << "2024/12/16 13800138000"
                                                              << "tel:13800138000";
        QTest::newRow("a full-width date, then the number") << "２０２４－１２－１６ 13800138000"
                                                            << "tel:13800138000";
        QTest::newRow("a date, then a landline") << "2024-12-16 0755-82345678"
                                                 << "tel:075582345678";
        QTest::newRow("opening hours, then the number") << "8:30-17:30 13800138000"
                                                        << "tel:13800138000";
        QTest::newRow("opening hours with dots, then the number") << "8.30-17.30 13800138000"
                                                                  << "tel:13800138000";
        // A price after the number does not spoil it.
        QTest::newRow("a mobile, then a price") << "13800138000 12.5万"
                                                << "tel:13800138000";
        // The number dialled is one that was written: never one libphonenumber makes of the digits
        // by adding a trunk "0", dropping a prefix or reading letters as keypad digits.
        QTest::newRow("a local line whose first digits are an area code") << "2395-1234"
                                                                          << "tel:23951234";
        QTest::newRow("such a local line, then a mobile") << "2395-1234 13900139000"
                                                          << "tel:13900139000";
        // "12-16" before a mobile is not joined to it.
        QTest::newRow("a day of a month with a dash, then a mobile") << "12-16 15987654321"
                                                                     << "tel:15987654321";
        QTest::newRow("a day of a month with a dot, then a mobile") << "12.16 15987654321"
                                                                    << "tel:15987654321";
        QTest::newRow("a day of a month with a slash, then a mobile") << "12/16 18611112222"
                                                                      << "tel:18611112222";
        QTest::newRow("a QQ number, then a mobile") << "QQ 2851234567 手机 18611112222"
                                                    << "tel:18611112222";
        // A label followed by ten digits gives nothing, as ten digits fit none of the kinds
        // dialled here.
        QTest::newRow("a QQ number alone") << "QQ 2851234567"
                                           << "";
        // The letters of "ext." are not read as digits, so "234 5678" is dialled as a seven-digit
        // local line.
        QTest::newRow("ext is no keypad digits") << "234 5678 ext. 801"
                                                 << "tel:2345678";
        // A five-digit prefix before a mobile, with a space between them, is dropped, not joined.
        QTest::newRow("a carrier prefix, then a mobile") << "17951 13800138000"
                                                         << "tel:13800138000";
        // No trunk 0 is added: "10-62345678" gives nothing, where "010-62345678" dials.
        QTest::newRow("a landline without its trunk zero") << "10-62345678"
                                                           << "";
        // Plainly written numbers among what people write beside them.
        QTest::newRow("a time, then a grouped mobile") << "20:30 189 1234 5678"
                                                       << "tel:18912345678";
        // A plate's five digits are not joined to the grouped mobile after them.
        QTest::newRow("a plate, then a grouped mobile") << "京A12345 189 1234 5678"
                                                        << "tel:18912345678";
        QTest::newRow("a VIN, then a grouped mobile") << "LSVAU2180N2183294 189 1234 5678"
                                                      << "tel:18912345678";
        QTest::newRow("a grouped mobile, then a date") << "189 1234 5678 2024-12-16"
                                                       << "tel:18912345678";
        // Letters right after the eleventh digit end the mobile.
        QTest::newRow("letters right after a mobile") << "18611112222QQ同号"
                                                      << "tel:18611112222";
        QTest::newRow("Tel, a mobile and a remark") << "Tel13800138000（微信同号）"
                                                    << "tel:13800138000";
        QTest::newRow("a word, then a local line in groups") << "座机 8234 5678"
                                                             << "tel:82345678";
        QTest::newRow("a word, then a local line") << "电话 62345678"
                                                   << "tel:62345678";
        // An eighteen-character ID whose digits start with "110" is not read as an emergency
        // number; the local line after it is dialled.
        QTest::newRow("an ID card number, then a local line") << "110101199003074518 8234 5678"
                                                              << "tel:82345678";
        // Eleven digits grouped like a mobile but starting with 100 give nothing, unlike the 192
        // row at the end.
        QTest::newRow("a mobile the data does not know, in groups") << "100 8234 5678"
                                                                    << "";
        // Text beside a number never makes another number: a remark's digits are never joined to
        // the number after it, nor is a part of the number dialled; a landline whose area code is
        // written is dialled with it or not at all. Where the text reads two ways, nothing.
        QTest::newRow("a remark's digits, then a landline") << "尾号5678 0571-87654321"
                                                            << "tel:057187654321";
        // Full-width digits and comma of a budget are not joined to the grouped mobile.
        QTest::newRow("a budget in thousands, then a grouped mobile") << "预算８９，８００ 139 1234 5678"
                                                                      << "tel:13912345678";
        QTest::newRow("a date in two-digit years, then an 800 line") << "24/12/16 800-810-2222"
                                                                     << "tel:8008102222";
        // With an area code written, a landline after a remark's four digits is dialled; without
        // one, "5678 8234 5678" reads as a twelve-digit run or as a remark and a local line, so
        // nothing.
        QTest::newRow("a remark's digits, then a local line in groups") << "尾号5678 8234 5678"
                                                                        << "";
        QTest::newRow("a four-digit number, then a local line in groups") << "5000 8234 5678"
                                                                          << "";
        QTest::newRow("an 800 line or a mobile, read both ways") << "800 139 1234 5678"
                                                                 << "";
        // Square and lenticular brackets around an area code are dropped like round ones.
        QTest::newRow("an area code in square brackets") << "[021]62345678"
                                                         << "tel:02162345678";
        QTest::newRow("an area code in lenticular brackets") << "王先生 【0571】87654321"
                                                             << "tel:057187654321";
        // "Fax" glued to the area code gives nothing, unlike glued "Tel"; the label in the next
        // row, before a landline, gives nothing too.
        QTest::newRow("Fax glued to the area code") << "Fax0755-82345678"
                                                    << "";
        QTest::newRow("a QQ label before a landline") << "QQ 0755-82345678"
                                                      << "";
        // An area code parted from its line by a word and a comma is not joined to it, and the
        // local line alone is not dialled either.
        QTest::newRow("an area code apart from its line") << "区号0571，87654321"
                                                          << "";
        // Digits after 分机 are taken as an extension, even when they look like a service line or,
        // in the next row, a mobile's groups.
        QTest::newRow("分机 before a service line") << "分机400-699-8888"
                                                    << "";
        QTest::newRow("an extension, then a mobile's groups")
            << QStringLiteral("分机\u3000136 9876 5432") << "";
        // A service line grouped 3-4-3 is joined like one grouped 3-3-4.
        QTest::newRow("a service line grouped 3-4-3") << "400-6998-888"
                                                      << "tel:4006998888";
        // Digits inside a user name give nothing, and so do those after an id's letter and dash
        // below.
        QTest::newRow("a user name's digits") << "微信号：wang_8234567"
                                              << "";
        QTest::newRow("an id's digits after a dash") << "A1-8234567"
                                                     << "";
        // A "(" after other digits starts a new number: "(024) 3123 4567" becomes 02431234567 and
        // the eight digits before it are dropped.
        QTest::newRow("a number opened by a bracket after other digits") << "15667522(024) 3123 4567"
                                                                         << "tel:02431234567";
        // As with "86+13812345678", a "+" after a digit spoils the text.
        QTest::newRow("a country code after a digit, then groups") << "4191+852 2345 6789"
                                                                   << "";
        // A trunk "0" written after the country code is left out, as "(0)" is.
        QTest::newRow("+86, a dash and the trunk zero") << "+86-0571-87654321"
                                                        << "tel:+8657187654321";
        // The zero inside the brackets with the area code is dropped too, so each trunk form here
        // gives +8657187654321.
        QTest::newRow("+86 and the area code with its zero in brackets") << "+86(0571)87654321"
                                                                         << "tel:+8657187654321";
        QTest::newRow("0086 and the trunk zero") << "0086-0571-87654321"
                                                 << "tel:+8657187654321";
        QTest::newRow("+86 (0) apart, in groups") << "+86 (0) 571 8765 4321"
                                                  << "tel:+8657187654321";
        // "00" set apart from the digits is no international prefix; the mobile is dialled as
        // written.
        QTest::newRow("00 alone, then a mobile's digits") << "00 15012345678"
                                                          << "tel:15012345678";
        // Numbers starting 192 dial as mobiles, unlike the 100 row above.
        QTest::newRow("a mobile of a prefix the data added") << "192 8234 5678"
                                                             << "tel:19282345678";
    }
    // Three checks per row: the predicate agrees with the address being non-empty, the built
    // address matches as text, and UrlOpener::isAllowed accepts each address that is built.
    void dialAddresses()
    {
        QFETCH(QString, phone);
        QFETCH(QString, address);
        QCOMPARE(SJTableViewCell::isDialableNumber(phone), !address.isEmpty());
        // An empty expected text means dialAddress's QUrl prints as empty.
        QCOMPARE(SJTableViewCell::dialAddress(phone).toString(), address);
        if (!address.isEmpty())
            QVERIFY(UrlOpener::isAllowed(SJTableViewCell::dialAddress(phone)));
    }

    // Pressing the call button: the outcome, what the opener received, and whether the list
    // was told (which marks the lead handled).
    void calling_data()
    {
        // Columns: lead state, phone text, what the opener's handler returns, the expected
        // CallOutcome as int, the URL the opener should receive (empty if none) and the expected
        // toast (empty if none).
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("openerAccepts");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("toast");

        using O = SJTableViewCell::CallOutcome;
        QTest::newRow("pending, placed") << "1"
                                         << "13812345678" << true << int(O::Placed) << "tel:13812345678"
                                         << "";
        // A handled lead stays callable, and its landline is cleaned as in dialAddresses.
        QTest::newRow("handled, placed") << "2"
                                         << "010-62345678" << true << int(O::Placed) << "tel:01062345678"
                                         << "";
        QTest::newRow("number with spaces, placed")
            << "1"
            << "138 1234 5678" << true << int(O::Placed) << "tel:13812345678"
            << "";
        // Expired and lost leads share NotAllowed and one toast, and the opener gets nothing.
        QTest::newRow("expired") << "4"
                                 << "13812345678" << true << int(O::NotAllowed) << ""
                                 << "该信息无法拨打电话";
        QTest::newRow("lost") << "5"
                              << "13812345678" << true << int(O::NotAllowed) << ""
                              << "该信息无法拨打电话";
        // An unreadable or empty number gives BadNumber with its own toast, and nothing reaches
        // the opener.
        QTest::newRow("invalid number") << "1"
                                        << "138-abc" << true << int(O::BadNumber) << ""
                                        << "电话号码无效,无法拨打";
        QTest::newRow("no number") << "1"
                                   << "" << true << int(O::BadNumber) << ""
                                   << "电话号码无效,无法拨打";
        // The opener still records the URL it refused, so opened holds it; yet the outcome is
        // NotPlaced, a toast shows and the list is not told.
        QTest::newRow("dialler refuses") << "1"
                                         << "13812345678" << false << int(O::NotPlaced) << "tel:13812345678"
                                         << "拨打电话失败";
    }
    void calling()
    {
        QFETCH(QString, state);
        QFETCH(QString, phone);
        QFETCH(bool, openerAccepts);
        QFETCH(int, outcome);
        QFETCH(QString, opened);
        QFETCH(QString, toast);

        // PhoneFixture supplies the screen the row is created in.
        PhoneFixture phoneWindow;
        ui::View *screen = phoneWindow.plainScreen();
        // The handler's return value decides whether the opener accepts; openerAccepts is captured
        // by value.
        UrlOpener::setHandler([openerAccepts](const QUrl &) { return openerAccepts; });
        // Events are cleared so that the CallEvent check sees only this tap.
        AnalyticsClient::instance()->clearEvents();

        // btype 2 with the screen as second argument; the bean is set after the row is shown.
        auto *row = LeadCells::create(2, screen);
        row->show();
        row->setBean(lead(state, phone));
        int told = 0;
        // CallPhone registers the block the row calls to tell the list; told counts its calls.
        row->CallPhone([&told] { ++told; });
        QVERIFY(PhoneFixture::tap(row->Btn_Phone()));
        const int placed = int(SJTableViewCell::CallOutcome::Placed);
        // The list is told once, and only when the call was placed: not for NotAllowed, BadNumber
        // or a refusal.
        QCOMPARE(told, outcome == placed ? 1 : 0);
        QStringList openedUrls;
        for (const QUrl &url : UrlOpener::openedUrls())
            openedUrls << url.toString();
        // At most the one address is opened; cleanup empties the list between rows.
        QCOMPARE(openedUrls, opened.isEmpty() ? QStringList() : QStringList{opened});
        // The call event is logged exactly when a URL reached the opener, a refused one included.
        QCOMPARE(AnalyticsClient::instance()->events().contains(SJTableViewCell::CallEvent),
                 !opened.isEmpty());
        // A placed call shows no toast at all; otherwise the expected one must be among those
        // recorded, and the failure message lists them all joined by "|".
        if (toast.isEmpty())
            QVERIFY(ToastRecord::texts().isEmpty());
        else
            QVERIFY2(ToastRecord::texts().contains(toast),
                     qPrintable(ToastRecord::texts().join(QLatin1Char('|'))));
        // This second press comes after the checks above, so the extra telling or opening it may
        // cause is not looked at.
        QCOMPARE(int(row->phoneButtonPressed()), outcome); // the same again, by the action itself
    }

    // A row without a call block still dials.
    void callWithoutBlock()
    {
        // An accepting handler; cleanup resets it afterwards.
        UrlOpener::setHandler([](const QUrl &) { return true; });
        // No CallPhone block is registered on this row.
        PurchaseCell row;
        row.setBean(lead(QStringLiteral("1")));
        QCOMPARE(row.phoneButtonPressed(), SJTableViewCell::CallOutcome::Placed);
        // Exactly one URL, as the previous test's cleanup left the list empty.
        QCOMPARE(UrlOpener::openedUrls().size(), 1);
    }

    // The call button's marquee: a long name moves, an empty one leaves the label empty.
    void contactName()
    {
        PurchaseCell row;
        auto bean = lead(QStringLiteral("1"));
        // A name long enough that the marquee moves; the label decides how long is enough.
        bean->setLinkName(QStringLiteral("欧阳先生的很长很长的名字"));
        row.setBean(bean);
        QVERIFY(row.Btn_Phone()->nameLabel()->isMoving());
        // A pending lead's name is drawn in PhoneButton::EnabledColor.
        QCOMPARE(row.Btn_Phone()->nameLabel()->textLabel()->textColor(),
                 colorWithInt(PhoneButton::EnabledColor));
        PurchaseCell empty;
        // The same bean, its name now cleared, goes to a second, fresh row.
        bean->setLinkName(QString());
        empty.setBean(bean);
        QVERIFY(empty.Btn_Phone()->nameLabel()->text().isEmpty());
        // An empty name leaves the marquee still.
        QVERIFY(!empty.Btn_Phone()->nameLabel()->isMoving());
    }
};

// QTEST_MAIN supplies main and runs the slots in declaration order; the moc include below is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_LeadRows)
#include "tst_LeadRows.moc"
