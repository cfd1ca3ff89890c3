#pragma once

#include <QObject>
#include <QPointer>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// What the screens of every area reach of the running application without reaching the
// application object: the signed-in navigation stack (the home screen at its root) and the state
// pager built by the last tile press on the home screen. The shell fills it in as the dealer signs in and moves around; the screens
// read it. A stack or pager that has gone reads as null.
class AppHolder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppHolder)
public:
    static AppHolder &instance();

    ui::NavigationController *signedInStack() const { return m_signedInStack; }
    void setSignedInStack(ui::NavigationController *stack);
    // Pushes the screen, animated, on the signed-in stack; without a stack the screen is
    // deleted. Returns whether it was pushed.
    bool pushOnSignedInStack(ui::ViewController *screen);

    ui::ViewController *statePager() const { return m_statePager; }
    void setStatePager(ui::ViewController *pager) { m_statePager = pager; }

    // Forgets everything (tests, sign-out).
    void reset();

Q_SIGNALS:
    // A new signed-in stack was set (null after sign-out).
    void signedInStackChanged(ui::NavigationController *stack);

private:
    AppHolder() = default;

    QPointer<ui::NavigationController> m_signedInStack;
    QPointer<ui::ViewController> m_statePager;
};
