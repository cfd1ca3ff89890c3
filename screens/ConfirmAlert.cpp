/*
 * Shows a cancel-or-confirm alert over the owner's view and runs the confirm action only for the
 * confirm button, and only while the owner still exists.
 */
#include "ConfirmAlert.h"

#include "ui/AlertView.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QWidget>

void confirmThen(QObject *owner, const QString &message, int tag, std::function<void()> onConfirm)
{
    confirmThen(owner, message, tag, QStringLiteral("确定"), std::move(onConfirm));
}

ui::AlertView *confirmThen(QObject *owner, const QString &message, int tag, const QString &confirmTitle,
                           std::function<void()> onConfirm)
{
    auto *alert = new ui::AlertView(QString(), message, QStringLiteral("取消"), {confirmTitle});
    alert->setTag(tag);
    QPointer<QObject> guard(owner);
    QWidget *ownerView = qobject_cast<QWidget *>(owner);
    // A screen whose view is loaded hosts the alert in that view; a widget owner is used itself,
    // and any other owner gives no view.
    if (auto *screen = qobject_cast<ui::ViewController *>(owner); screen && screen->isViewLoaded())
        ownerView = screen->view();
    alert->show(ownerView, [guard, onConfirm = std::move(onConfirm)](int index) {
        // Index 0 is the cancel button and 1 the confirm title, so only index 1 confirms.
        if (guard && index == 1 && onConfirm)
            onConfirm();
    });
    return alert;
}
