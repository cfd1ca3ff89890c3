#pragma once

// The interactive widgets of a shown window that a finger cannot reach. For each control a
// dealer taps (a button, switch or bar item, a text field or text view, a picker, the section
// index, a cell of a table that selects rows) that is shown, enabled, takes touches and has its
// centre in sight (inside the window and every view that clips it), what the window finds at
// that centre must be the control or lie inside it. A control under an overlay that takes every
// touch on purpose (see coveredOnPurpose) is left out.
#include "PhoneFixture.h"

#include "ui/ButtonOverlay.h"
#include "ui/ImageView.h"
#include "ui/PickerView.h"
#include "ui/SectionIndexBar.h"
#include "ui/SwipeDeleteButton.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TapRecognizer.h"
#include "ui/ViewTree.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

namespace HitTargets {

inline bool isControl(QWidget *w)
{
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
        qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
        qobject_cast<ui::PickerView *>(w) || qobject_cast<ui::SectionIndexBar *>(w))
        return true;
    if (auto *cell = qobject_cast<ui::TableViewCell *>(w)) {
        ui::TableView *table = cell->tableView();
        return table && table->allowsSelection();
    }
    return false;
}

// Whether a press at the window's point `p` can reach `w` at all: shown, enabled, seen (not
// faded out), taking touches, and the point inside it and every widget that clips it.
inline bool reachable(QWidget *w, QWidget *window, const QPoint &p)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    for (QWidget *v = w; v && v != window; v = v->parentWidget()) {
        if (v->testAttribute(Qt::WA_TransparentForMouseEvents) || ui::alpha(v) < 0.01)
            return false;
        if (!v->rect().contains(v->mapFrom(window, p)))
            return false;
    }
    return window->rect().contains(p);
}

// An overlay that takes every touch meant for what lies under it while it shows: an alert or
// action sheet, the loading view and its mask, the shield of a row showing its delete button,
// the lead filter bar and the state list's drop-down opened over a list as a dim backdrop.
inline bool isBlockingOverlay(const QWidget *w)
{
    return qobject_cast<const ui::ButtonOverlay *>(w) || qobject_cast<const ui::SwipeShield *>(w) ||
           w->inherits("MyLoadingView") || w->objectName() == QLatin1String("LoadingMask") ||
           w->inherits("SJOptionView") || w->inherits("StateDropDown");
}

// A view that fills its whole frame with an opaque colour or a picture stretched over it: what
// lies under it is out of sight.
inline bool paintsOpaque(const QWidget *w)
{
    if (const auto *image = qobject_cast<const ui::ImageView *>(w))
        if (image->hasImage() && (image->contentMode() == ui::ImageView::ScaleToFill ||
                                  image->contentMode() == ui::ImageView::AspectFill))
            return true;
    if (const auto *view = qobject_cast<const ui::View *>(w))
        return view->backgroundColor().isValid() && view->backgroundColor().alpha() == 255 &&
               !w->property("_ui_paintsNothing").toBool();
    return w->autoFillBackground() && w->palette().window().isOpaque();
}

// Whether `w` lies under something that is over it on purpose, rather than under a piece of its
// own screen that should let presses through (a label, a clear view): a layer of the window
// over the whole of it, or, up to the view holding both, an overlay that takes every touch, another working control (the
// rows of an open drop-down, a sheet's buttons), a view that takes taps of its own, or an
// opaque view that hides `w` from sight (a sheet, the screen in front).
inline bool coveredOnPurpose(QWidget *w, QWidget *hit, QWidget *window)
{
    // A layer of the window over the whole of it (a popup over a dim backdrop).
    const auto layerOf = [window](QWidget *v) {
        while (v && v->parentWidget() != window)
            v = v->parentWidget();
        return v;
    };
    QWidget *layer = layerOf(hit);
    if (layer && layer != layerOf(w) && layer->geometry().contains(window->rect()))
        return true;
    QList<QWidget *> tapped;
    for (ui::TapRecognizer *tap : window->findChildren<ui::TapRecognizer *>())
        if (tap->isEnabled() && tap->view())
            tapped.append(tap->view());
    for (QWidget *v = hit; v && v != window && !v->isAncestorOf(w); v = v->parentWidget()) {
        if (isBlockingOverlay(v) || isControl(v) || tapped.contains(v) || paintsOpaque(v))
            return true;
    }
    return false;
}

// "Button templateButton " 我的模板" under ui::Label" for each covered control.
inline QStringList coveredControls(QWidget *window)
{
    QStringList covered;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!isControl(w) || w->width() <= 0 || w->height() <= 0)
            continue;
        const QPoint p = w->mapTo(window, w->rect().center());
        if (!reachable(w, window, p))
            continue;
        QWidget *hit = window->childAt(p);
        if (!hit)
            hit = window;
        if (hit == w || w->isAncestorOf(hit))
            continue;
        if (coveredOnPurpose(w, hit, window))
            continue;
        QString path;
        for (QWidget *v = hit; v && v != window; v = v->parentWidget()) {
            if (v->isAncestorOf(w))
                break;
            path = PhoneFixture::describe(v) + (path.isEmpty() ? QString() : QStringLiteral(" > ") + path);
        }
        covered.append(QStringLiteral("%1 at (%2, %3) under %4")
                           .arg(PhoneFixture::describe(w))
                           .arg(p.x())
                           .arg(p.y())
                           .arg(path));
    }
    return covered;
}

} // namespace HitTargets

// Fails the test with the list of controls a finger cannot reach in the window.
#define QVERIFY_NOTHING_COVERED(window) \
    do { \
        const QStringList covered_ = HitTargets::coveredControls(window); \
        QVERIFY2(covered_.isEmpty(), qPrintable(covered_.join(QStringLiteral("\n  ")))); \
    } while (false)
