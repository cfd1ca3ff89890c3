#include "AppHolder.h"

#include "ui/NavigationController.h"

AppHolder &AppHolder::instance()
{
    static AppHolder holder;
    return holder;
}

void AppHolder::setSignedInStack(ui::NavigationController *stack)
{
    if (m_signedInStack == stack)
        return;
    m_signedInStack = stack;
    Q_EMIT signedInStackChanged(stack);
}

bool AppHolder::pushOnSignedInStack(ui::ViewController *screen)
{
    if (!screen)
        return false;
    if (!m_signedInStack) {
        delete screen;
        return false;
    }
    m_signedInStack->pushViewController(screen, true);
    return true;
}

void AppHolder::reset()
{
    setSignedInStack(nullptr);
    m_statePager = nullptr;
}
