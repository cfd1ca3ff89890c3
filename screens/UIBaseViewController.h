#pragma once

#include "core/ListingState.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

#include "MyLoadingView.h"
#include "ui/Button.h"
#include "ui/TableView.h"

namespace ui {
class TapRecognizer;
}

// The base of the application's screens: the navigation-bar look, the back button, bar-button
// factories, ending editing by a tap while the keyboard shows, the loading popup, the rights
// check and the tab switch after a listing changed. Subclasses call each hook's base first.
//
// Lifetime: a request or timer started by a screen passes the screen as its guard
// (HttpRequest's guard, ui::Scheduler's guard, after()) so it never calls a screen that is gone;
// the loading popup and its mask leave the window with the screen.
class UIBaseViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit UIBaseViewController(QObject *parent = nullptr);
    ~UIBaseViewController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // Pops this screen (animated); screens override it to leave differently.
    virtual void onBack();
    // Pops the navigation stack, animated.
    virtual void back();
    // Leaves once work this screen started has ended (a save answered): pops this screen off its
    // navigation stack, animated, with any screen pushed over it meanwhile (back() pops only the
    // top one); nothing when it is on no stack or is its root.
    void popSelf();

    // Bar buttons. A null left action means back().
    ui::Button *leftBarButtomItemWithNormalName(const QString &normalName, const QString &highName,
                                                const QString &title, Action action);
    ui::Button *rightBarButtomItemWithNormalName(const QString &normalName, const QString &highName,
                                                 const QString &title, Action action);
    ui::Button *rightBarButtomItemWithTitle(const QString &title, Action action);
    ui::Button *createButtonWithImage(const QString &normalName, const QString &highName,
                                      const QString &title, Action action);

    // Ends editing on the screen: the search bar resigns, the view ends editing.
    void hideKeyBoard();

    // The loading popup stands for the screen's waits: each request (a page, an action) begins a
    // wait of its own and ends it when it is answered. The popup shows while a wait is open and
    // the screen is in front, with the text of the latest wait still open, over the touch mask
    // when one of those waits blocks touches (forceWait); it goes only when the last wait ends.
    // A screen that is not in front (another screen pushed or presented over it, another tab of
    // its pager shown) shows no popup and blocks nothing; it shows the popup again when it comes
    // back to front while a wait is still open.
    // One wait of the popup: given by showLoadingView, ended by dismissLoadingView. A wait made
    // with no arguments stands for none (ending it changes nothing). It is no number: it mixes
    // with no request number or count.
    class LoadingWait
    {
    public:
        LoadingWait() = default;
        explicit operator bool() const { return m_id != 0; }
        friend bool operator==(LoadingWait, LoadingWait) = default;

    private:
        friend class UIBaseViewController;
        explicit LoadingWait(quint64 id) : m_id(id) { }
        quint64 m_id = 0;
    };
    // Begins a wait; the wait given ends it.
    LoadingWait showLoadingView(const QString &text, bool forceWait = true);
    // Begins the wait (with the touch mask) of a load that usually answers within a frame: its
    // popup shows when the answer has not come by the next frame (at once when the popup shows
    // already), so a quick answer shows no popup and no fade.
    LoadingWait showLoadingViewAfterAFrame(const QString &text);
    // Ends the wait (a wait ended already, or none, changes nothing). The popup fades out (goes at
    // once when not animated) when it was the last one open.
    void dismissLoadingView(LoadingWait wait, bool animated = true);
    // The waits still open.
    int openLoadingWaits() const { return int(m_waits.size()); }
    MyLoadingView *loadingView() const { return m_loadingView; }
    // Whether the screen is the one the dealer sees: it is visible (it has begun to appear and
    // not begun to disappear since), and so is each container up its parent chain (the
    // navigation stack, the pager that shows it as its tab).
    bool isInFront() const;

    // The rights check: whether the stored `Resource` dictionary grants the right; when it does
    // not and remind is true, the toast "您没有相应权限" shows on this screen.
    bool QuanXianLeiXing(const QString &resourceId, bool hasRemind);
    // The same check without a screen (and without a reminder).
    static bool hasRight(const QString &resourceId);

    // After a listing of this state changed: switch the pager (second on the stack) to its tab.
    // The list there loads again on the news of the change (ListReloadVersion), which the
    // change itself told.
    void refreshCheYuanList(ListingState dadiStatusType);
    // The pager tab that lists a listing state.
    static int pageIndex(ListingState dadiStatusType);

    // Runs fn after ms milliseconds unless the screen is gone by then.
    void after(int ms, Action fn);

    ui::Button *backButton() const { return m_backButton; }
    void setBackButtonView(ui::Button *button) { m_backButton = button; }
    ui::TableView *baseTableView() const { return m_baseTableView; }
    void setBaseTableView(ui::TableView *table) { m_baseTableView = table; }
    QWidget *baseSearchBar() const { return m_baseSearchBar; }
    void setBaseSearchBar(QWidget *searchBar) { m_baseSearchBar = searchBar; }
    ui::TapRecognizer *tapGestrueRecognizer() const { return m_tap; }

    // Placeholders that table screens override: value-1 cells "Cell", 1 section, 10 rows.
    int numberOfSections(ui::TableView *) override { return 1; }
    int numberOfRows(ui::TableView *, int) override { return 10; }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    // Sets the back button (image "mfanhui", "返回", onBack); screens without one override it
    // with nothing.
    virtual void setBackButton();
    virtual void keyboardWillShow(const QRect &keyboardFrame);
    virtual void keyboardWillHide(const QRect &keyboardFrame);
    // Hook that receives the keyboard's frame on both notices.
    virtual void changeViewFrame(const QRect &keyboardFrame);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void observeKeyboard(bool on);
    void placeBarButton(ui::Button *button, bool left);

    QPointer<ui::Button> m_backButton;
    ui::TapRecognizer *m_tap = nullptr;
    // The popup shows what the open waits ask for, or goes.
    void updateLoadingView(bool animated);

    struct OpenWait
    {
        quint64 id = 0;
        QString text;
        bool forceWait = true;
        quint64 due = 0; // the timer of a wait shown after a frame; 0 once it shows
    };
    QPointer<MyLoadingView> m_loadingView;
    QList<OpenWait> m_waits; // in the order begun
    quint64 m_lastWait = 0;
    QPointer<ui::TableView> m_baseTableView;
    QPointer<QWidget> m_baseSearchBar;
    // The view this screen filters events of; compared with, never followed (the filter also
    // sees the events of the view's own destruction).
    const QObject *m_filteredView = nullptr;
    bool m_observingKeyboard = false;
};
