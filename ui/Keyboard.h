#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace ui {

// The simulated on-screen keyboard: a text input that begins editing shows it, the last one that
// ends editing hides it, and screens observe the will/did show/hide notices as on a phone. The
// keyboard is 216 points high at the bottom of the screen; it is not drawn.
class Keyboard : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Keyboard)

public:
    static Keyboard &instance();

    static constexpr int Height = 216;
    static constexpr int AnimationMs = 250;

    bool isVisible() const { return m_visible; }
    // The keyboard's frame in screen coordinates when shown.
    QRect frame() const;

    // Called by the text inputs.
    void editorBegan(QWidget *editor);
    void editorEnded(QWidget *editor);
    // Makes the editor give up focus and end editing (resignFirstResponder).
    static void resign(QWidget *editor);
    // Takes the keyboard focus from an editor that stops being first responder: back to its window,
    // which keeps it until a field is tapped (a window without a focus widget would hand it to its
    // first field when next activated).
    static void releaseFocus(QWidget *editor);

Q_SIGNALS:
    void willShow(const QRect &frame);
    void didShow(const QRect &frame);
    void willHide(const QRect &frame);
    void didHide(const QRect &frame);

private:
    Keyboard() = default;
    QWidget *m_editor = nullptr;
    bool m_visible = false;
};

} // namespace ui
