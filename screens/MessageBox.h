#pragma once

#include <QString>

#include <functional>

namespace ui {
class AlertView;
}

// Shortcuts for the application's alerts: each shows a new alert in the window (above every
// screen) with the given texts, and tells `delegate` which button was pressed (0 the cancel
// button, 1 the other), with the alert so that a delegate serving several can tell them apart
// by tag. None hands the alert back.
class MessageBox
{
public:
    using Delegate = std::function<void(ui::AlertView *alert, int buttonIndex)>;

    static void showWithMessage(const QString &message, const QString &cancelButtonTitle, Delegate delegate);
    static void showWithMessage(const QString &message, const QString &cancelButtonTitle, int tag,
                                Delegate delegate);
    static void showWithMessage(const QString &message, const QString &cancelButtonTitle,
                                const QString &otherButtonTitle, Delegate delegate);
    static void showWithMessage(const QString &message, const QString &cancelButtonTitle,
                                const QString &otherButtonTitle, int tag, Delegate delegate);
    static void showWithTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                              const QString &otherButtonTitle, Delegate delegate);

    MessageBox() = delete;

private:
    static void show(const QString &title, const QString &message, const QString &cancelButtonTitle,
                     const QString &otherButtonTitle, int tag, Delegate delegate);
};
