#pragma once

// A shown phone window with a navigation stack whose root stands for the screen that opens the
// editor's pickers. The local service is started once per test program (startService() in
// initTestCase) and signed in as "demo".
#include "tests/support/PhoneFixture.h"
#include "tests/support/SimHarness.h"

#include "screens/UIBaseViewController.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QtTest>

#include <memory>

class OpenerScreen : public UIBaseViewController
{
protected:
    void viewDidLoad() override
    {
        UIBaseViewController::viewDidLoad();
        setTitle(QStringLiteral("发布车源"));
    }
};

class EditorFixture
{
public:
    EditorFixture()
    {
        ToastRecord::clear();
        harness = s_harness.get();
        serviceUp = harness && s_signedIn;
        opener = new OpenerScreen;
        nav = new ui::NavigationController(opener);
        phone.window->setRootViewController(nav);
    }

    void push(ui::ViewController *screen) { nav->pushViewController(screen, false); }

    // Waits until the stack holds `depth` screens and no transition runs.
    bool settle(int depth)
    {
        return QTest::qWaitFor([&] { return nav->viewControllers().size() == depth; }, LongWaitMs) &&
               QTest::qWaitFor([&] { return nav->topViewController()->isVisible(); }, LongWaitMs);
    }

    // Taps the row's cell as a finger would (scrolling it into sight first).
    static void tapRow(ui::TableView *table, const ui::IndexPath &ip)
    {
        table->scrollToRow(ip, ui::TableView::PositionMiddle, false);
        ui::TableViewCell *cell = table->cellForRow(ip);
        QVERIFY2(cell, "row not in sight");
        QVERIFY(PhoneFixture::tap(cell, cell->rect().center()));
    }

    static void tapBack(ui::ViewController *screen)
    {
        ui::BarButtonItem *item = screen->navigationItem()->leftBarButtonItem();
        QVERIFY(item && item->customView());
        QVERIFY(PhoneFixture::tap(item->customView()));
    }

    static bool startService()
    {
        s_harness = std::make_unique<SimHarness>();
        s_signedIn = s_harness->start() && s_harness->signIn();
        return s_signedIn;
    }
    static void stopService() { s_harness.reset(); }

    static ui::Button *rightButton(ui::ViewController *screen)
    {
        ui::BarButtonItem *item = screen->navigationItem()->rightBarButtonItem();
        return item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
    }

    PhoneFixture phone;
    SimHarness *harness = nullptr;
    bool serviceUp = false;
    OpenerScreen *opener = nullptr;
    ui::NavigationController *nav = nullptr;

private:
    static inline std::unique_ptr<SimHarness> s_harness;
    static inline bool s_signedIn = false;
};
