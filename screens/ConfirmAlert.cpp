#include "ConfirmAlert.h"

#include "ui/AlertView.h"

#include <QPointer>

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
    alert->show([guard, onConfirm = std::move(onConfirm)](int index) {
        if (guard && index == 1 && onConfirm)
            onConfirm();
    });
    return alert;
}
