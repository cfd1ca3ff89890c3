// Texts from the service as alerts, toasts and labels show them: a message megabytes long and
// without a space (laid out whole, it held the screen for seconds, then for ever) is cut before
// layout, whole characters only, and what is shown still starts with the message. The time an
// alert takes is measured by bench_alert.
#include "tests/support/PhoneFixture.h"

#include "platform/TextMeasure.h"
#include "screens/MessageBox.h"
#include "screens/StringAdd.h"
#include "screens/Toast.h"
#include "ui/AlertView.h"
#include "ui/Fonts.h"
#include "ui/Label.h"

#include <QtTest>

class tst_LongTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_phone = new PhoneFixture; }
    void cleanup()
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            delete alert;
        delete m_phone;
    }
    void shownTextCuts_data();
    void shownTextCuts();
    void alertShowsTheStartOfAHugeMessage_data();
    void alertShowsTheStartOfAHugeMessage();
    void toastShowsTheStartOfAHugeMessage();
    void labelsAndTheMeasurerTakeAtMostTheirLimit();

private:
    PhoneFixture *m_phone = nullptr;
};

void tst_LongTexts::shownTextCuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString ell(QChar(0x2026));
    QTest::newRow("short stays") << QStringLiteral("密码错误") << QStringLiteral("密码错误");
    QTest::newRow("null stays null") << QString() << QString();
    QTest::newRow("at the limit") << QString(ShownTextLength, QLatin1Char('a'))
                                  << QString(ShownTextLength, QLatin1Char('a'));
    QTest::newRow("one over") << QString(ShownTextLength + 1, QLatin1Char('a'))
                              << QString(ShownTextLength - 1, QLatin1Char('a')) + ell;
    // A character outside the basic plane is two code units: never cut in half.
    const QString face = QString::fromUcs4(U"\U0001F600");
    QString faces;
    for (int i = 0; i < ShownTextLength; ++i)
        faces += face;
    QTest::newRow("no half characters") << faces << faces.left(ShownTextLength - 2) + ell;
    QTest::newRow("controls become spaces, line breaks stay")
        << QStringLiteral("a\tb\u0000c\nd\u001be") << QStringLiteral("a b c\nd e");
}

void tst_LongTexts::shownTextCuts()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const QString got = shownText(text);
    QCOMPARE(got, shown);
    QCOMPARE(got.isNull(), shown.isNull());
}

void tst_LongTexts::alertShowsTheStartOfAHugeMessage_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("64 KiB") << qsizetype(64 << 10);
    QTest::newRow("1 MiB") << qsizetype(1 << 20);
    QTest::newRow("16 MiB") << qsizetype(16 << 20);
}

void tst_LongTexts::alertShowsTheStartOfAHugeMessage()
{
    QFETCH(qsizetype, length);
    const QString message = QStringLiteral("服务器") + QString(length, QChar(0x9519));
    MessageBox::showWithMessage(message, QStringLiteral("我知道了"), nullptr);
    QCOMPARE(ui::AlertView::visibleAlerts().size(), 1);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().first();
    QVERIFY(alert->message().size() <= ShownTextLength);
    QVERIFY(alert->message().startsWith(QStringLiteral("服务器错错")));
    QVERIFY(alert->message().endsWith(QChar(0x2026)));
    // Drawn once, as the window shows it: the box stays inside the window.
    QVERIFY(!m_phone->window->grab().isNull());
    QVERIFY(alert->findChildren<ui::Label *>().size() >= 1);
    for (ui::Label *label : alert->findChildren<ui::Label *>())
        QVERIFY(label->text().size() <= ShownTextLength);

    // An alert made directly keeps its own, larger, limit.
    ui::AlertView direct(QString(length, QLatin1Char('t')), message, QStringLiteral("好"));
    QCOMPARE(direct.message().size(), ui::AlertView::MaxMessageLength);
}

void tst_LongTexts::toastShowsTheStartOfAHugeMessage()
{
    const QString message(qsizetype(1) << 20, QChar(0x9519));
    Toast::makeToast(m_phone->window, message, 1.0, QStringLiteral("center"), message);
    QCOMPARE(Toast::visibleToasts().size(), 1);
    ui::View *box = Toast::visibleToasts().first();
    auto *text = box->findChild<ui::Label *>(QStringLiteral("ToastMessage"));
    auto *title = box->findChild<ui::Label *>(QStringLiteral("ToastTitle"));
    QVERIFY(text && title);
    QCOMPARE(text->text().size(), ShownTextLength);
    QCOMPARE(title->text().size(), ShownTextLength);
    QVERIFY(box->width() <= m_phone->window->width());
}

void tst_LongTexts::labelsAndTheMeasurerTakeAtMostTheirLimit()
{
    const QString huge(qsizetype(8) << 20, QLatin1Char('w'));
    ui::Label label;
    label.setNumberOfLines(0);
    label.setText(huge);
    QCOMPARE(label.text().size(), TextMeasure::MaxLaidOutLength);
    label.resize(280, 400);
    QVERIFY(!label.grab().isNull());
    // The measurer answers for the same cut text, bounded by its width.
    const QFont font = ui::Fonts::system(14);
    const QSizeF whole = TextMeasure::size(huge, font, QSizeF(280, TextMeasure::Unbounded));
    QCOMPARE(whole, TextMeasure::size(label.text(), font, QSizeF(280, TextMeasure::Unbounded)));
    QVERIFY(TextMeasure::lineWidth(huge, font) < TextMeasure::Unbounded);
    QVERIFY(TextMeasure::lines(huge, font, 280, LineBreak::WordWrap, 3).size() == 3);
}

QTEST_MAIN(tst_LongTexts)
#include "tst_LongTexts.moc"
