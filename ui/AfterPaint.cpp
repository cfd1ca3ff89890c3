#include "AfterPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

// Watches the window for its next paint (its update request), then hands fn to the event loop,
// which runs it once that paint is done.
class NextPaint : public QObject
{
public:
    NextPaint(QWidget *window, QObject *guard, std::function<void()> fn)
        : QObject(guard), m_window(window), m_fn(std::move(fn))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest && m_fn) {
            m_window->removeEventFilter(this);
            QMetaObject::invokeMethod(parent(), std::exchange(m_fn, {}), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_fn;
};

} // namespace

void afterNextPaint(QWidget *w, QObject *guard, std::function<void()> fn)
{
    if (!guard || !fn)
        return;
    if (!w || !w->isVisible()) {
        QMetaObject::invokeMethod(guard, std::move(fn), Qt::QueuedConnection);
        return;
    }
    QWidget *window = w->window();
    new NextPaint(window, guard, std::move(fn));
    // A frame is on its way even when nothing else asked for one.
    w->update();
}

} // namespace ui
