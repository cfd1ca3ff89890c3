/*
 * Works out where a chain of pushed lists lands (the screen set with setReturnTo, else the screen
 * below this one) and pops back there after the choice is handed over.
 */
#include "ChainedList.h"

#include "ui/NavigationController.h"

ChainedList::ChainedList(QObject *parent) : MTableViewController(parent) { }

ui::ViewController *ChainedList::returnTo() const
{
    if (m_returnTo)
        return m_returnTo;
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return nullptr;
    const QList<ui::ViewController *> stack = nav->viewControllers();
    const qsizetype at = stack.indexOf(const_cast<ChainedList *>(this));
    // A stack [A, B, C] with this screen at index 2 gives B; index 0, or -1 when absent, gives
    // null.
    return at > 0 ? stack.at(at - 1) : nullptr;
}

void ChainedList::handBackAndReturn(const std::function<void()> &handBack)
{
    QPointer<ChainedList> self(this);
    // Taken before handBack, which may change the stack or destroy this screen.
    QPointer<ui::ViewController> target = returnTo();
    handBack();
    if (!self)
        return;
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    if (target && nav->viewControllers().contains(target.data()))
        nav->popToViewController(target, true);
    else
        nav->popViewController(true);
}
