#pragma once

#include "ButtonOverlay.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ui {

class Button;
class Label;

// An alert drawn inside the phone window over a dimmed backdrop: a title, a message and buttons.
// Button indices: the cancel button (when given) is 0, the other buttons follow from 1 (from 0
// without a cancel button). A press calls the completion with the index, then the alert goes.
// Two buttons stand side by side when both titles fit half the box, else one under the other.
//
//     auto *alert = new ui::AlertView("登录失败", message, "我知道了");
//     alert->setTag(40001);
//     alert->show(view(), [](int index) { ... });   // the screen's question: goes with the screen
class AlertView : public ButtonOverlay
{
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
              const QStringList &otherButtonTitles = {}, QWidget *parent = nullptr);

    // The message as shown: at most MaxMessageLength characters (the title MaxTitleLength);
    // a longer one is cut and ends in "…". Twenty lines of the box hold less.
    QString message() const { return m_message; }
    static constexpr qsizetype MaxMessageLength = 1000;
    static constexpr qsizetype MaxTitleLength = 200;

    // Shows the alert in the application's window (above every screen), the application's own:
    // it stays until it is answered.
    void show(std::function<void(int)> completion = {});
    // Shows the alert in the application's window for the screen `owner` lies in, which owns it
    // (setOwner): the alert goes with that screen.
    void show(QWidget *owner, std::function<void(int)> completion = {});
    // Shows the alert over `view` only (a web page under its navigation bar), which owns it.
    void showInView(QWidget *view, std::function<void(int)> completion = {});

    // Alerts now showing in the application's window, oldest first.
    static QList<AlertView *> visibleAlerts() { return visibleOverlays<AlertView>(); }

protected:
    void layoutContent() override { layoutBox(); }

private:
    void build();
    void layoutBox();

    QString m_message;
    View *m_box = nullptr;
    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
};

} // namespace ui
