#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "View.h"

namespace ui {

class NavigationController;
class NavigationItem;
class PhoneWindow;

// A screen. Its root view is made on first use of view() (loadView, then viewDidLoad), and the
// container showing it calls the appearance hooks in the phone's order:
//   push B over A:  B.viewDidLoad, A.viewWillDisappear, B.viewWillAppear, A.viewDidDisappear, B.viewDidAppear
//   pop B:          B.viewWillDisappear, A.viewWillAppear, B.viewDidDisappear, A.viewDidAppear
// Subclasses call the base implementation first in each hook.
//
// Ownership: a container (navigation stack, window, presenting screen) adopts a screen that has
// no QObject parent and deletes it (deleteLater) when the screen leaves; a screen that has a
// parent belongs to that parent and is only taken off screen.
class ViewController : public QObject
{
    Q_OBJECT
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    View *view();
    bool isViewLoaded() const { return m_view != nullptr; }

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    NavigationItem *navigationItem();

    // The navigation stack holding this screen (or holding the container that holds it).
    NavigationController *navigationController() const;
    ViewController *parentViewController() const { return m_parentVC; }
    // Set by containers that show this screen's view inside their own.
    void setParentViewController(ViewController *parent);

    // Modal presentation over the whole window, with a cross-dissolve (0.3 s) when animated;
    // the completion runs once the new screen has appeared.
    void presentViewController(ViewController *vc, bool animated, std::function<void()> completion = {});
    // Dismisses the screen this one presented or, when it presents none, the presented screen
    // that holds this one; the completion runs after the dismissed screen has disappeared.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const;

    PhoneWindow *window() const;

    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }

    Appearance appearance() const { return m_appearance; }
    bool isVisible() const
    {
        return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    }

    // For containers: run the will/did hooks once per transition.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void didReceiveMemoryWarning();

    // True when the container that shows this screen adopted it (and will delete it when done).
    bool isAdopted() const;
    // Adopts vc when it has no parent yet (containers call this).
    void adopt(ViewController *vc);

Q_SIGNALS:
    void viewLoaded();

protected:
    // Makes the root view; the default is a white view as large as the screen.
    virtual void loadView();
    virtual void viewDidLoad();
    void setView(View *view);

private:
    ViewController *presentationHost();
    static void finishPresent(ViewController *host, ViewController *vc, std::function<void()> completion);

    QPointer<View> m_view;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    QPointer<ViewController> m_parentVC;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    bool m_hidesBottomBar = false;
    bool m_loading = false;
};

} // namespace ui
