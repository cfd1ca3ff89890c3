#pragma once

// Shared by the account-side screen tests: one local service for the test program, and per
// test a fresh data folder, a dealer signed in against the service and a shown window whose
// root is a navigation stack, as the home screen's stack is.
#include "tests/support/AppFixture.h"

#include "tests/support/SimHarness.h"
#include "tests/support/ToastRecord.h"
#include "tests/support/Waits.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"
#include "ui/ViewController.h"

#include <QTest>

#include <memory>

inline SimHarness *&accountHarness()
{
    static SimHarness *harness = nullptr;
    return harness;
}

class AccountStack
{
public:
    explicit AccountStack(const QString &userName = QStringLiteral("demo"))
    {
        ToastRecord::clear();
        signedIn = accountHarness()->signIn(userName);
        window = std::make_unique<ui::PhoneWindow>();
        root = new ui::ViewController;
        nav = new ui::NavigationController(root);
        window->setRootViewController(nav);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get(), LongWaitMs);
    }
    ~AccountStack()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template<typename T>
    T *push(T *screen)
    {
        nav->pushViewController(screen, false);
        return screen;
    }
    ui::ViewController *top() const { return nav->topViewController(); }

    FreshHome home;
    bool signedIn = false;
    std::unique_ptr<ui::PhoneWindow> window;
    ui::ViewController *root = nullptr;
    ui::NavigationController *nav = nullptr;
};
