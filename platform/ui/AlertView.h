#pragma once

#include "platform/ui/View.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ui {

class Button;
class Label;

// An alert drawn inside the phone window over a dimmed backdrop: a title, a message and buttons.
// Button indices: the cancel button (when given) is 0, the other buttons follow from 1 (from 0
// without a cancel button). A press calls the completion with the index, then the alert goes.
//
//     auto *alert = new ui::AlertView("登录失败", message, "我知道了");
//     alert->setTag(40001);
//     alert->show([](int index) { ... });
class AlertView : public View
{
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
              const QStringList &otherButtonTitles = {}, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    QString buttonTitle(int index) const { return m_buttonTitles.value(index); }
    // The button widget of an index, for pressing it with the mouse.
    Button *button(int index) const { return m_buttons.value(index); }

    void setCompletion(std::function<void(int)> completion) { m_completion = std::move(completion); }
    // Shows the alert in the application's window (above every screen).
    void show(std::function<void(int)> completion = {});
    // As a press of the button: completion, then the alert goes.
    void clickButton(int index);
    // Takes the alert away without calling the completion.
    void dismiss();
    bool isShown() const { return m_shown; }

    // Alerts now showing in the application's window, oldest first.
    static QList<AlertView *> visibleAlerts();

Q_SIGNALS:
    void clicked(int index);
    void dismissed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void layoutBox();

    QString m_title;
    QString m_message;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    std::function<void(int)> m_completion;
    View *m_box = nullptr;
    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
    QList<Button *> m_buttons;
    QList<View *> m_lines;
    bool m_shown = false;
    bool m_done = false;
};

} // namespace ui
