#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ViewController.h"

namespace ui {

// The phone: one fixed window of 320 × 568 points (320 × 480 in the small profile) holding the
// root screen, the screens presented over it, and above everything the overlay layer (toasts,
// loading popups, alerts, action sheets) and the status bar. The most recently created window
// is the application's window (current()).
class PhoneWindow : public QWidget
{
    Q_OBJECT
public:
    enum class StatusBarStyle { Default, LightContent };

    explicit PhoneWindow(QWidget *parent = nullptr);
    ~PhoneWindow() override;

    static PhoneWindow *current();

    // The window adopts a root that has no QObject parent and deletes it when replaced.
    void setRootViewController(ViewController *vc);
    ViewController *rootViewController() const { return m_root; }
    // The screen on top: the root, or the last screen presented over it.
    ViewController *topViewController() const;

    // Adds a view above every screen (and keeps it above screens presented later).
    void addOverlay(QWidget *overlay);
    QList<QWidget *> overlays() const;
    // Overlays of a given class, back to front (e.g. overlaysOf<AlertView>()).
    template<typename T>
    QList<T *> overlaysOf() const
    {
        QList<T *> out;
        for (QWidget *w : overlays())
            if (auto *t = qobject_cast<T *>(w))
                out.append(t);
        return out;
    }

    // Called by presenting screens.
    void addPresentedView(QWidget *view);

    void setStatusBarStyle(StatusBarStyle style);
    StatusBarStyle statusBarStyle() const { return m_statusStyle; }
    void setStatusBarHidden(bool hidden);
    bool isStatusBarHidden() const;

    // Renders the window as a picture (for screenshots and the gallery).
    QImage snapshot();

Q_SIGNALS:
    void rootChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void raiseOverlays();

    QPointer<ViewController> m_root;
    QList<QPointer<QWidget>> m_overlays;
    QWidget *m_statusBar = nullptr;
    StatusBarStyle m_statusStyle = StatusBarStyle::LightContent;
};

} // namespace ui
