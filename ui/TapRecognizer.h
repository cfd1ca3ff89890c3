#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

namespace ui {

// Recognises a tap (press and release close together) on a view, children included, and emits
// tapped(). While attached, a view that takes no touches of its own still takes taps. A press on
// a text input inside the view is left to the input and is no tap.
class TapRecognizer : public QObject
{
    Q_OBJECT
public:
    explicit TapRecognizer(QObject *parent = nullptr);
    ~TapRecognizer() override;

    // Attaches to a view (detaching from the previous one); nullptr detaches.
    void attach(QWidget *view);
    void detach() { attach(nullptr); }
    QWidget *view() const { return m_view; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Whether a tap that lands on a control (a button, a text input) inside the view counts too.
    void setCancelsOnControls(bool cancels) { m_skipControls = cancels; }
    QPointF lastLocation() const { return m_location; }

Q_SIGNALS:
    void tapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    QPointF m_pressGlobal;
    QPointF m_location;
    bool m_pressed = false;
    bool m_enabled = true;
    bool m_skipControls = false;
};

} // namespace ui
