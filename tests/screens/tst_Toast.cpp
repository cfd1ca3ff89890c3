// The toast: its box is the measured text with 10 points around it, centred on the screen
// whichever view asked, fading in 0.2 s, staying 1.0 s, fading out 0.2 s; toasts are not
// queued. And the activity box, one per view. And the tests' record of the toasts shown, which
// keeps a toast after it has gone.
#include "tests/support/PhoneFixture.h"
#include "tests/support/ToastRecord.h"

#include "platform/TextMeasure.h"
#include "screens/Toast.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/ManualScheduler.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QPushButton>
#include <QtTest>

class tst_Toast : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_phone = new PhoneFixture;
        m_root = m_phone->plainScreen();
    }
    void cleanup() { delete m_phone; }
    void boxIsTextPlusMarginsCentredOnScreen();
    void longMessageWrapsWithinFourFifthsOfTheView();
    void emptyMessageShowsSmallBoxNullShowsNothing();
    void fadesInStaysAndFadesOut();
    void toastsAreNotQueued();
    void positions_data();
    void positions();
    void titleAndImageLayout();
    void toastLetsTouchesThrough();
    void activityBoxOncePerView();
    void aToastThatCameAndWentIsInTheRecord();
    void theRecordHoldsEveryToastShownUntilCleared();

private:
    QRect boxFrame(int i = -1) const
    {
        const QList<ui::View *> toasts = Toast::visibleToasts();
        return toasts.isEmpty() ? QRect() : ui::frameIn(i < 0 ? toasts.last() : toasts.at(i));
    }
    PhoneFixture *m_phone = nullptr;
    ui::View *m_root = nullptr;
};

void tst_Toast::boxIsTextPlusMarginsCentredOnScreen()
{
    ui::ManualScheduler clock;
    const QString message = QStringLiteral("您没有相应权限");
    const QSizeF text = TextMeasure::size(message, ui::Fonts::system(16), QSizeF(256, 454.4));
    // Sent to a small view deep in the screen: still centred on the screen.
    auto *small = new ui::View(QRectF(0, 400, 320, 100), m_root);
    Toast::makeToast(small, message);
    QCOMPARE(Toast::visibleToasts().size(), 1);
    const QRect box = boxFrame();
    QCOMPARE(box.size(), QSize(int(text.width()) + 20, int(text.height()) + 20));
    QVERIFY(qAbs(box.center().x() + 0.5 - 160) <= 1);
    QVERIFY(qAbs(box.center().y() + 0.5 - ui::Screen::height() / 2.0) <= 1);
    auto *label = Toast::visibleToasts().last()->findChild<ui::Label *>(QStringLiteral("ToastMessage"));
    QVERIFY(label);
    QCOMPARE(label->geometry().topLeft(), QPoint(10, 10));
    QCOMPARE(label->text(), message);
    QCOMPARE(label->textColor(), QColor(Qt::black));
    QCOMPARE(Toast::visibleToasts().last()->backgroundColor(), QColor(0xDC, 0xDC, 0xDC));
}

void tst_Toast::longMessageWrapsWithinFourFifthsOfTheView()
{
    ui::ManualScheduler clock;
    const QString message = QString(QStringLiteral("获取列表失败,请检查网络。")).repeated(40);
    Toast::makeToast(m_root, message);
    auto *label = Toast::visibleToasts().last()->findChild<ui::Label *>(QStringLiteral("ToastMessage"));
    QVERIFY(label->width() <= 256);
    QVERIFY(label->width() > 200);
    QVERIFY(label->height() <= 454.4);
    QVERIFY(label->visibleLines().size() > 5);
}

void tst_Toast::emptyMessageShowsSmallBoxNullShowsNothing()
{
    ui::ManualScheduler clock;
    Toast::makeToast(m_root, QString());
    QVERIFY(Toast::visibleToasts().isEmpty());
    Toast::makeToast(m_root, QStringLiteral(""));
    QCOMPARE(Toast::visibleToasts().size(), 1);
    QCOMPARE(boxFrame().size(), QSize(21, 21)); // a measured size of at least 1 × 1
}

void tst_Toast::fadesInStaysAndFadesOut()
{
    ui::ManualScheduler clock;
    Toast::makeToast(m_root, QStringLiteral("加载失败"));
    QWidget *host = Toast::visibleToasts().last()->parentWidget();
    QCOMPARE(ui::alpha(host), 0.0);
    clock.advance(100);
    QVERIFY(ui::alpha(host) > 0.5); // ease-out
    clock.advance(100);
    QCOMPARE(ui::alpha(host), 1.0);
    clock.advance(999);
    QCOMPARE(ui::alpha(host), 1.0); // stays 1.0 s
    clock.advance(101);
    QVERIFY(ui::alpha(host) > 0.5 && ui::alpha(host) < 1.0); // ease-in: slow at first
    QCOMPARE(Toast::visibleToasts().size(), 1);
    clock.advance(100);
    QVERIFY(Toast::visibleToasts().isEmpty()); // gone 1.4 s after it was asked for
}

void tst_Toast::toastsAreNotQueued()
{
    ui::ManualScheduler clock;
    Toast::makeToast(m_root, QStringLiteral("修改成功"));
    clock.advance(50);
    Toast::makeToast(m_root, QStringLiteral("刷新成功"));
    const QList<ui::View *> toasts = Toast::visibleToasts();
    QCOMPARE(toasts.size(), 2);
    QCOMPARE(ui::frameIn(toasts[0]).center(), ui::frameIn(toasts[1]).center());
    const QObjectList order = m_phone->window->children();
    QVERIFY(order.indexOf(toasts[1]->parentWidget()) > order.indexOf(toasts[0]->parentWidget()));
    clock.advance(1400 - 50);
    QCOMPARE(Toast::visibleToasts().size(), 1); // each on its own schedule
    clock.advance(50);
    QVERIFY(Toast::visibleToasts().isEmpty());
}

void tst_Toast::positions_data()
{
    QTest::addColumn<QVariant>("position");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("warns");
    QTest::newRow("top") << QVariant(QStringLiteral("top")) << "top" << false;
    QTest::newRow("TOP in capitals") << QVariant(QStringLiteral("TOP")) << "top" << false;
    QTest::newRow("Bottom") << QVariant(QStringLiteral("Bottom")) << "bottom" << false;
    QTest::newRow("center") << QVariant(QStringLiteral("center")) << "center" << false;
    QTest::newRow("a point") << QVariant(QPointF(100, 200)) << "point" << false;
    QTest::newRow("unknown text") << QVariant(QStringLiteral("middle")) << "center" << true;
    QTest::newRow("nothing") << QVariant() << "center" << true;
}

void tst_Toast::positions()
{
    QFETCH(QVariant, position);
    QFETCH(QString, where);
    QFETCH(bool, warns);
    const QSizeF box(100, 40);
    const qreal H = ui::Screen::height();
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, "Warning: Invalid position for toast.");
    const QPointF c = Toast::centerPointForPosition(position, box);
    if (where == QLatin1String("top"))
        QCOMPARE(c, QPointF(160, 30));
    else if (where == QLatin1String("bottom"))
        QCOMPARE(c, QPointF(160, H - 20 - 50));
    else if (where == QLatin1String("point"))
        QCOMPARE(c, QPointF(100, 200));
    else
        QCOMPARE(c, QPointF(160, H / 2));
}

void tst_Toast::titleAndImageLayout()
{
    ui::ManualScheduler clock;
    QPixmap image(160, 160);
    image.setDevicePixelRatio(2);
    image.fill(Qt::blue);
    ui::View *box = Toast::viewForMessage(m_root, QStringLiteral("正文"), QStringLiteral("标题"), image);
    auto *title = box->findChild<ui::Label *>(QStringLiteral("ToastTitle"));
    auto *message = box->findChild<ui::Label *>(QStringLiteral("ToastMessage"));
    QCOMPARE(title->geometry().topLeft(), QPoint(100, 10)); // right of the 80-point image
    QCOMPARE(message->x(), 100);
    QCOMPARE(message->y(), 10 + title->height() + 10);
    QCOMPARE(box->height(), qMax(message->geometry().bottom() + 1 + 10, 100));
    QVERIFY(!Toast::viewForMessage(m_root, QString(), QString(), QPixmap()));
    delete box;
}

void tst_Toast::toastLetsTouchesThrough()
{
    ui::ManualScheduler clock;
    auto *button = new QPushButton(m_root);
    button->setGeometry(100, 270, 120, 40);
    button->show();
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicks; });
    Toast::makeToast(m_root, QStringLiteral("一条很长的提示让盒子盖住按钮所在的位置"));
    clock.advance(200);
    PhoneFixture::tapAt(m_phone->window, ui::frameIn(button).center());
    QCOMPARE(clicks, 1);
}

void tst_Toast::activityBoxOncePerView()
{
    ui::ManualScheduler clock;
    Toast::makeToastActivity(m_root);
    QWidget *first = Toast::toastActivity(m_root);
    QVERIFY(first);
    Toast::makeToastActivity(m_root);
    QCOMPARE(Toast::toastActivity(m_root), first);
    QCOMPARE(m_root->findChildren<ui::View *>(QStringLiteral("ToastActivity")).size(), 1);
    QCOMPARE(first->parentWidget(), m_root); // on the view itself, not the window
    QCOMPARE(first->size(), QSize(100, 100));
    Toast::hideToastActivity(m_root);
    clock.advance(200);
    QCOMPARE(Toast::toastActivity(m_root), nullptr);
    Toast::hideToastActivity(m_root); // nothing left to hide
}

// A toast stays about 1.4 s: a test that looks for it after that (a busy machine, a long step
// between) finds it gone from the screen, and in the record.
void tst_Toast::aToastThatCameAndWentIsInTheRecord()
{
    ToastRecord::clear();
    Toast::makeToast(m_root, QStringLiteral("上传成功,请在草稿列表中查看"));
    QCOMPARE(Toast::visibleToasts().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Toast::visibleToasts().isEmpty(), LongWaitMs);
    QCOMPARE(ToastRecord::texts(), QStringList{QStringLiteral("上传成功,请在草稿列表中查看")});
}

// The record holds every toast shown, in the order shown, a title before its message, whatever
// window shows it; a toast that is never shown (no text, no window) is not in it. A clear empties
// it, so a toast of an earlier test never stands for a later one.
void tst_Toast::theRecordHoldsEveryToastShownUntilCleared()
{
    ui::ManualScheduler clock;
    Toast::makeToast(m_root, QStringLiteral("修改成功"));
    ToastRecord::clear();
    QVERIFY(ToastRecord::texts().isEmpty());
    QCOMPARE(ToastRecord::lastMessage(), QString());

    Toast::makeToast(m_root, QStringLiteral("删除车辆成功"));
    clock.advance(50);
    Toast::makeToast(m_root, QStringLiteral("12.5万 已保存"), 1.0, QStringLiteral("top"),
                     QStringLiteral("提示"));
    Toast::makeToast(m_root, QString()); // nothing to show
    clock.advance(1400);
    QVERIFY(Toast::visibleToasts().isEmpty());
    {
        PhoneFixture other; // the window shown last takes the toasts
        Toast::makeToast(other.plainScreen(), QStringLiteral("刷新成功"));
        QCOMPARE(Toast::visibleToasts().size(), 1);
    }
    delete m_phone; // no window at all: nothing is shown
    m_phone = nullptr;
    Toast::makeToast(nullptr, QStringLiteral("加载失败"));
    QCOMPARE(ToastRecord::texts(),
             (QStringList{QStringLiteral("删除车辆成功"), QStringLiteral("提示"),
                          QStringLiteral("12.5万 已保存"), QStringLiteral("刷新成功")}));
    QCOMPARE(ToastRecord::lastMessage(), QStringLiteral("刷新成功"));

    ToastRecord::clear();
    QVERIFY(ToastRecord::texts().isEmpty());
}

QTEST_MAIN(tst_Toast)
#include "tst_Toast.moc"
