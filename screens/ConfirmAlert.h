#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Asks the dealer to confirm an action: an alert without title, with "取消" and "确定", tagged
// with `tag`. `onConfirm` runs on "确定" only, and only while `owner` is still there.
void confirmThen(QObject *owner, const QString &message, int tag, std::function<void()> onConfirm);
