// The gallery of the shared widgets no path opens: the swipe-back stack half way through a drag,
// the alert shortcuts and the error view.
#include "tests/support/PhoneFixture.h"

#include "screens/DTNavigationController.h"
#include "screens/MessageBox.h"
#include "screens/RemindErrorView.h"

#include "tests/support/HitTargets.h"
#include "tests/support/TempHome.h"
#include "ui/AlertView.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/ManualScheduler.h"
#include "ui/Screen.h"
#include "ui/Snapshot.h"

#include <QtTest>

namespace {
class Card : public ui::ViewController
{
public:
    Card(const QString &text, const QColor &colour) : m_text(text), m_colour(colour) { }

protected:
    void viewDidLoad() override
    {
        ui::ViewController::viewDidLoad();
        view()->setBackgroundColor(m_colour);
        auto *label = new ui::Label(QRectF(20, 240, 280, 40), view());
        label->setFont(ui::Fonts::boldSystem(22));
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignCenter);
        label->setText(m_text);
    }

private:
    QString m_text;
    QColor m_colour;
};
} // namespace

class tst_gallery_UnopenedWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_clock = std::make_unique<ui::ManualScheduler>();
    }
    void cleanup()
    {
        m_clock.reset();
        m_home.reset();
        ui::Screen::setHeight(568);
    }

    void swipeBackHalfWay()
    {
        PhoneFixture phone;
        auto *nav =
            new DTNavigationController(new Card(QStringLiteral("车源列表"), QColor(0x39, 0x68, 0x96)));
        phone.window->setRootViewController(nav);
        nav->pushViewController(new Card(QStringLiteral("车源详情"), QColor(0xd9, 0x8c, 0x12)), true);
        m_clock->advance(400);
        nav->handlePanGesture(DTNavigationController::PanState::Began, QPointF(20, 300));
        nav->handlePanGesture(DTNavigationController::PanState::Changed, QPointF(180, 300));
        shoot(phone, QStringLiteral("widgets_swipe_back"), 0);
    }

    void messageBoxes()
    {
        PhoneFixture phone;
        phone.plainScreen();
        MessageBox::showWithMessage(QStringLiteral("网络好像有问题哦，请稍后再试"), QStringLiteral("知道了"),
                                    {});
        shoot(phone, QStringLiteral("widgets_message_box_one_button"));
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->clickButton(0);
        m_clock->advance(500);
        MessageBox::showWithTitle(QStringLiteral("提示"), QStringLiteral("确定删除该车源吗？"),
                                  QStringLiteral("取消"), QStringLiteral("确定"), {});
        shoot(phone, QStringLiteral("widgets_message_box_title"));
    }

    void errorView()
    {
        PhoneFixture phone;
        ui::View *screen = phone.plainScreen();
        auto *error = new RemindErrorView(QRectF(0, 0, 320, 568), 2, screen);
        error->show();
        shoot(phone, QStringLiteral("widgets_remind_error_view"));
    }

private:
    void shoot(PhoneFixture &phone, const QString &name, int settleMs = 600)
    {
        m_clock->advance(settleMs);
        const QString path = ui::Snapshot::save(phone.window, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QCOMPARE(QImage(path).size(), phone.window->size());
        QVERIFY_NOTHING_COVERED(phone.window);
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<ui::ManualScheduler> m_clock;
};

QTEST_MAIN(tst_gallery_UnopenedWidgets)
#include "tst_gallery_UnopenedWidgets.moc"
