#pragma once

#include "MTableViewController.h"

#include <QPointer>

#include <functional>

// A list in a chain of lists pushed one after the other (brand, series, model; province, city):
// the final choice is handed back to the screen that opened the chain, which the chain then
// returns to.
class ChainedList : public MTableViewController
{
    Q_OBJECT

public:
    explicit ChainedList(QObject *parent = nullptr);

    // The screen a final choice returns to; none: the screen below this one.
    void setReturnTo(ui::ViewController *screen) { m_returnTo = screen; }
    ui::ViewController *returnTo() const;

protected:
    // Runs `handBack` (which hands the choice to whoever asked), then returns to returnTo() when
    // it is still on the stack, else to the screen below; nothing more when handing back ended
    // this screen.
    void handBackAndReturn(const std::function<void()> &handBack);

private:
    QPointer<ui::ViewController> m_returnTo;
};
