#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace ui {
class AlertView;
}

// Asks the dealer to confirm an action: an alert without title, with "取消" and "确定", tagged
// with `tag`, in the application's window. `onConfirm` runs on "确定" only, and only while `owner`
// is still there. An owner that is a screen, or a view inside one, owns the alert: it goes with
// that screen (ui::ButtonOverlay::setOwner).
void confirmThen(QObject *owner, const QString &message, int tag, std::function<void()> onConfirm);
// The same with `confirmTitle` in place of "确定" (a call's "呼叫"); returns the alert shown.
ui::AlertView *confirmThen(QObject *owner, const QString &message, int tag, const QString &confirmTitle,
                           std::function<void()> onConfirm);
