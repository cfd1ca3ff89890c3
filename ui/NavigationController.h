#pragma once

#include "ViewController.h"

#include <QList>
#include <QPointer>

#include "NavigationBar.h"

namespace ui {

// A navigation stack: the bar over a content area showing the top screen's view. Push and pop
// switch at once (the animated flag is passed to the hooks); the screens get the appearance
// hooks in the phone's order. Popped screens that the stack adopted are deleted later.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *vc, bool animated);
    // Returns the popped screen (nullptr at the root).
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *vc, bool animated);
    void setViewControllers(const QList<ViewController *> &stack, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // The top screen, or what it presents.
    ViewController *visibleViewController() const;

    NavigationBar *navigationBar() const { return m_bar; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isNavigationBarHidden() const { return m_barHidden; }
    // Where the top screen's view sits, in the stack's view.
    QRect contentFrame() const;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

Q_SIGNALS:
    void stackChanged();

protected:
    void loadView() override;

private:
    void transition(ViewController *from, ViewController *to, bool animated);
    void release(ViewController *vc);
    void updateBar();
    void install(ViewController *vc);
    bool onScreen() const;

    QList<QPointer<ViewController>> m_stack;
    QPointer<NavigationBar> m_bar;
    QWidget *m_content = nullptr;
    bool m_barHidden = false;
};

} // namespace ui
