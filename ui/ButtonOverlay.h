#pragma once

#include "PhoneWindow.h"
#include "View.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ui {

class Button;

// What alerts and action sheets share: a row of titled buttons over a dimmed backdrop in the
// phone window's overlay layer. A press calls the completion with the button's index, then the
// overlay goes; each subclass decides the order of the indices and lays itself out.
class ButtonOverlay : public View
{
    Q_OBJECT
public:
    QString title() const { return m_title; }
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    QString buttonTitle(int index) const { return m_buttonTitles.value(index); }
    // The button widget of an index, for pressing it with the mouse.
    Button *button(int index) const { return m_buttons.value(index); }

    void setCompletion(std::function<void(int)> completion) { m_completion = std::move(completion); }
    // As a press of the button: completion, then the overlay goes.
    void clickButton(int index);
    // Takes the overlay away without calling the completion.
    void dismiss();
    bool isShown() const { return m_shown; }
    // The screen the overlay belongs to, named by its view or any view inside it: the overlay goes
    // with that screen, without its completion, once the screen's view leaves the window (the
    // screen popped, also from under another screen, dismissed or replaced) or is destroyed. An
    // overlay given no owner belongs to the application and stays until it is answered.
    void setOwner(QWidget *owner);

Q_SIGNALS:
    void clicked(int index);
    void dismissed();

protected:
    explicit ButtonOverlay(const QString &title, QWidget *parent = nullptr);

    // Shows the overlay in the application's window (above every screen).
    void showOverlay(std::function<void(int)> completion);
    // Shows the overlay over `view` only, following its size: what lies outside it (the
    // navigation bar) stays in reach.
    void showOverlayIn(QWidget *view, std::function<void(int)> completion);
    virtual void layoutContent() = 0;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Overlays of one kind now showing in the application's window, oldest first.
    template<typename T>
    static QList<T *> visibleOverlays()
    {
        QList<T *> out;
        if (PhoneWindow *win = PhoneWindow::current())
            for (T *o : win->template overlaysOf<T>())
                if (o->isShown())
                    out.append(o);
        return out;
    }

    QString m_title;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    std::function<void(int)> m_completion;
    QList<Button *> m_buttons;
    QList<View *> m_lines;
    bool m_shown = false;
    bool m_done = false;
};

} // namespace ui
