// The labels: sizing to the text, the icon label's layout, and the marquee that moves a text
// wider than its label across it in 7.0 s.
#include "tests/support/PhoneFixture.h"

#include "platform/TextMeasure.h"
#include "screens/PQIconLabel.h"
#include "screens/PQLabel.h"
#include "screens/PaomaLabel.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/ManualScheduler.h"
#include "ui/ViewTree.h"

#include <QtTest>

// init runs before every test, so each test gets a fresh fixture and a fresh plain screen. Labels
// are made as children of m_root, and the tests never delete them themselves.
class tst_Labels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_phone = new PhoneFixture;
        m_root = m_phone->plainScreen();
    }
    void cleanup() { delete m_phone; }
    void pqLabelIsClearAndSizesToItsText();
    void iconLabelLaysOutIconAndText();
    void marqueeMovesOnlyWhenTextIsWider_data();
    void marqueeMovesOnlyWhenTextIsWider();
    void marqueeCrossesInSevenSecondsAndRepeats();
    void marqueeEmptyValuesShowNothing_data();
    void marqueeEmptyValuesShowNothing();
    void marqueeSwitchesBackToStillText();

private:
    PhoneFixture *m_phone = nullptr;
    ui::View *m_root = nullptr;
};

void tst_Labels::pqLabelIsClearAndSizesToItsText()
{
    // The width of 10 is deliberately too small. setTextByAutoWidth must widen the label to the
    // measured text, keep its top-left at (91, 60) and keep its height of 16.
    auto *label = new PQLabel(QRectF(91, 60, 10, 16), m_root);
    label->setFont(ui::Fonts::boldSystem(13));
    // A PQLabel starts with a fully transparent background.
    QCOMPARE(label->backgroundColor().alpha(), 0);
    const QString text = QStringLiteral("会员ID：DVA20140001");
    label->setTextByAutoWidth(text);
    QCOMPARE(label->geometry().topLeft(), QPoint(91, 60));
    QCOMPARE(label->height(), 16);
    // The width is the measured line width cut to an int, not rounded.
    QCOMPARE(label->width(), int(TextMeasure::lineWidth(text, label->font())));
    QCOMPARE(label->visibleLines(), QStringList({text})); // nothing cut off

    // It starts 10 high. Auto height must lift the line limit (numberOfLines 0), keep the width of
    // 100 and grow the height to fit every wrapped line.
    auto *tall = new PQLabel(QRectF(0, 0, 100, 10), m_root);
    tall->setFont(ui::Fonts::system(16));
    tall->setTextByAutoHeight(QStringLiteral("车辆描述车辆描述车辆描述车辆描述"));
    QCOMPARE(tall->numberOfLines(), 0);
    QCOMPARE(tall->width(), 100);
    const int lines = int(tall->visibleLines().size());
    QVERIFY(lines >= 2);
    // The height is ceil(lines × lineHeight − 1e-6). The small epsilon stops float noise from
    // adding a point. For example, 2 lines of 17.5 give 35, but a product of 35.0000001 would ceil
    // to 36 without it.
    QCOMPARE(tall->height(), int(std::ceil(lines * TextMeasure::lineHeight(tall->font()) - 1e-6)));
}

void tst_Labels::iconLabelLaysOutIconAndText()
{
    auto *label = new PQIconLabel(QRectF(0, 0, 100, 14), m_root);
    // The icon is 28 points, yet it is drawn at 14 × 14, the label's height. The text then starts
    // right after it at x 14.
    QPixmap icon(56, 56);
    icon.setDevicePixelRatio(2); // 28 × 28 points
    icon.fill(Qt::red);
    label->setImage(icon);
    QCOMPARE(label->imageView()->geometry(), QRect(0, 0, 14, 14));
    QCOMPARE(label->textLabel()->x(), 14);
    label->setText(QStringLiteral("刷新于 12-01"));
    const int tw = label->textLabel()->width();
    QVERIFY(tw > 20);
    // Alignment 2 puts the text flush with the right edge and the icon just to its left. For
    // example, with tw 40 the text sits at x 60 and the icon at x 46.
    label->setTextAlignment(2);
    QCOMPARE(label->textLabel()->x(), 100 - tw);
    QCOMPARE(label->imageView()->x(), 100 - tw - 14);
    label->setText(QStringLiteral("刷新"));
    // QRect::right() is x + width − 1, so 99 means the shorter text also ends exactly at the
    // label's right edge of 100.
    QCOMPARE(label->textLabel()->geometry().right(), 99); // the alignment is applied again
}

void tst_Labels::marqueeMovesOnlyWhenTextIsWider_data()
{
    // extra is the label width minus the text width. Only a label narrower than its text, here by
    // one point, starts the marquee.
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("moving");
    QTest::newRow("text exactly as wide stays still") << 0 << false;
    QTest::newRow("one point wider moves") << -1 << true;
    QTest::newRow("narrower stays still") << 50 << false;
}

void tst_Labels::marqueeMovesOnlyWhenTextIsWider()
{
    QFETCH(int, extra);
    QFETCH(bool, moving);
    ui::ManualScheduler clock;
    const QString text = QStringLiteral("问题原因：图片不清晰，请重新上传清晰的车辆照片");
    const QFont font = ui::Fonts::system(13);
    const int tw = int(TextMeasure::lineWidth(text, font));
    auto *label = new PaomaLabel(QRectF(10, 10, tw + extra, 20), m_root);
    label->setFont(font);
    label->setBtnText(text);
    QCOMPARE(label->isMoving(), moving);
    QCOMPARE(label->btnText(), text);
    // While moving, the label's own text is empty and the inner textLabel carries the text in the
    // same font. When still, the label shows the text itself. btnText returns the text given in
    // both cases.
    if (moving) {
        QVERIFY(label->text().isEmpty());
        QCOMPARE(label->textLabel()->text(), text);
        QCOMPARE(label->textLabel()->font(), font);
    } else {
        QCOMPARE(label->text(), text);
    }
}

void tst_Labels::marqueeCrossesInSevenSecondsAndRepeats()
{
    ui::ManualScheduler clock;
    auto *label = new PaomaLabel(QRectF(0, 0, 100, 20), m_root);
    label->setBtnText(QStringLiteral("这是一段非常长的跑马灯文字，它比标签宽得多"));
    ui::Label *moving = label->textLabel();
    const int tw = moving->width();
    // The moving text travels from x 100 to x −tw, a distance of 100 + tw, in 7000 ms.
    QCOMPARE(moving->x(), 100); // enters at the right edge
    clock.advance(3500);
    // At 3500 ms the expected x is 100 − (100 + tw)/2. For example, tw 300 gives x −100. The
    // tolerance of 2 allows for rounding.
    QVERIFY(qAbs(moving->x() - (100 - (100 + tw) / 2)) <= 2); // linear: half way at half time
    clock.advance(3500);
    QCOMPARE(moving->x(), 100); // arrived at -tw and started over at the right edge
    // 7000 × 3 + 700 = 21700 ms, which is three whole crossings plus 700 ms, a tenth of one, so x
    // is back below 100.
    clock.advance(7000 * 3 + 700); // still crossing, a tenth of the way in
    QVERIFY(moving->x() < 100);
}

void tst_Labels::marqueeEmptyValuesShowNothing_data()
{
    // setBtnText takes a QVariant. A null value, an empty string, an empty list and an empty map
    // must all leave the label still and blank, with an empty btnText.
    QTest::addColumn<QVariant>("value");
    QTest::newRow("none") << QVariant();
    QTest::newRow("empty text") << QVariant(QString());
    QTest::newRow("empty list") << QVariant(QVariantList());
    QTest::newRow("empty dictionary") << QVariant(QVariantMap());
}

void tst_Labels::marqueeEmptyValuesShowNothing()
{
    QFETCH(QVariant, value);
    auto *label = new PaomaLabel(QRectF(0, 0, 100, 20), m_root);
    label->setBtnText(value);
    QVERIFY(label->text().isEmpty());
    QVERIFY(!label->isMoving());
    QCOMPARE(label->btnText(), QString());
}

void tst_Labels::marqueeSwitchesBackToStillText()
{
    ui::ManualScheduler clock;
    auto *label = new PaomaLabel(QRectF(0, 0, 100, 20), m_root);
    label->setBtnText(QStringLiteral("这是一段非常长的跑马灯文字，它比标签宽得多"));
    QVERIFY(label->isMoving());
    // A text that fits stops the marquee and is shown by the label directly. A long text after it
    // moves again.
    label->setBtnText(QStringLiteral("短"));
    QVERIFY(!label->isMoving());
    QCOMPARE(label->text(), QStringLiteral("短"));
    label->setBtnText(QStringLiteral("又是一段非常长的跑马灯文字，它比标签宽得多"));
    QVERIFY(label->isMoving());
    QCOMPARE(label->textLabel()->x(), 100); // a new moving text starts again at the right edge
}

QTEST_MAIN(tst_Labels)
#include "tst_Labels.moc"
