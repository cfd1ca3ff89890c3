#pragma once

// A shown phone window for widget tests, and a tap where a finger would land.
#include "tests/support/Waits.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PhoneWindow.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cmath>

class PhoneFixture
{
public:
    PhoneFixture()
    {
        window = new ui::PhoneWindow;
        window->show();
        exposed = QTest::qWaitForWindowExposed(window, LongWaitMs);
    }
    ~PhoneFixture()
    {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A plain screen as the window's root, for views that need a place.
    ui::View *plainScreen()
    {
        auto *screen = new ui::ViewController;
        window->setRootViewController(screen);
        return screen->view();
    }
    // Presses and releases on whatever lies at that point of the window.
    static QWidget *tapAt(QWidget *window, const QPoint &p)
    {
        QWidget *w = window->childAt(p);
        if (!w)
            w = window;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(window, p));
        return w;
    }
    // Taps the widget where a finger would: at its centre (or at `point`, in its own
    // coordinates) through its window, so that what lies there receives the press. A widget that
    // slides or fades in, or lies under the mask of a call in progress or of a popup fading out,
    // is waited for (up to 20 s: a busy machine draws slowly), as a dealer waits.
    // When what lies there is neither the widget nor inside it (something covers it, or the point
    // is off screen), nothing is pressed, a warning names what lies there and the answer is
    // false: QVERIFY(PhoneFixture::tap(button)). A widget that takes no touches (greyed, faded
    // out) leaves the press to what lies under it, as on the phone, once it has taken none for
    // 3 s (a widget fading in takes touches within a frame or two).
    [[nodiscard]] static bool tap(QWidget *widget, const QPoint &point = QPoint(-1, -1),
                                  Qt::KeyboardModifiers modifiers = {})
    {
        if (!widget) {
            qWarning("tap: no widget");
            return false;
        }
        QWidget *window = widget->window();
        const auto where = [&] {
            return widget->mapTo(window, point == QPoint(-1, -1) ? widget->rect().center() : point);
        };
        const auto hitAt = [&](const QPoint &p) {
            QWidget *hit = window->childAt(p);
            return hit ? hit : window;
        };
        const auto reached = [&] {
            QWidget *hit = hitAt(where());
            return widget->isVisible() && (hit == widget || widget->isAncestorOf(hit));
        };
        QElapsedTimer waited;
        waited.start();
        const auto passesTouchesOn = [&] {
            return widget->isVisible() && takesNoTouches(widget) && waited.elapsed() >= 3000;
        };
        if (!reached() && !QTest::qWaitFor([&] { return reached() || passesTouchesOn(); }, LongWaitMs)) {
            if (!widget->isVisible())
                qWarning("tap: %s is not shown", qPrintable(describe(widget)));
            else
                qWarning("tap: %s at (%d, %d) is covered by %s", qPrintable(describe(widget)), where().x(),
                         where().y(), qPrintable(describe(hitAt(where()))));
            return false;
        }
        if (!reached()) {
            tapAt(window, where());
            return true;
        }
        const QPoint p = where();
        QWidget *hit = hitAt(p);
        QTest::mouseClick(hit, Qt::LeftButton, modifiers, hit->mapFrom(window, p));
        return true;
    }
    // Scrolls every scroll view that holds the widget (a table, a paged strip) until the widget
    // is in sight, as a dealer's finger does before tapping it; a paged one by whole pages.
    static void scrollIntoSight(QWidget *widget)
    {
        for (QWidget *p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget()) {
            auto *scroll = qobject_cast<ui::ScrollView *>(p);
            if (!scroll || !scroll->contentView()->isAncestorOf(widget))
                continue;
            const QRectF r(widget->mapTo(scroll->contentView(), QPoint(0, 0)), widget->size());
            const QSizeF view = scroll->size();
            QPointF offset = scroll->contentOffset();
            if (scroll->isPagingEnabled()) {
                offset.setX(std::floor(r.center().x() / view.width()) * view.width());
                offset.setY(std::floor(r.center().y() / view.height()) * view.height());
            } else {
                if (r.left() < offset.x() || r.right() > offset.x() + view.width())
                    offset.setX(qMax<qreal>(0, r.right() - view.width()));
                if (r.top() < offset.y() || r.bottom() > offset.y() + view.height())
                    offset.setY(qMax<qreal>(0, r.bottom() - view.height()));
            }
            if (offset != scroll->contentOffset())
                scroll->setContentOffset(offset, false);
        }
        QCoreApplication::processEvents();
    }
    // The widget or one of its parents lets presses through to what lies under it.
    static bool takesNoTouches(const QWidget *widget)
    {
        for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
            if (w->testAttribute(Qt::WA_TransparentForMouseEvents))
                return true;
        return false;
    }
    // A widget as a message names it: its class, object name and text where it has them.
    static QString describe(const QWidget *w)
    {
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            name += QLatin1Char(' ') + w->objectName();
        QString text;
        if (const auto *button = qobject_cast<const ui::Button *>(w))
            text = button->title();
        else if (const auto *label = qobject_cast<const ui::Label *>(w))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            text = button->text();
        if (!text.isEmpty())
            name += QStringLiteral(" \"%1\"").arg(text.left(24));
        return name;
    }

    ui::PhoneWindow *window = nullptr;
    // The window came on screen within the usual wait.
    bool exposed = false;
};
