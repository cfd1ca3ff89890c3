#pragma once

#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVariant>

class QWidget;
namespace ui {
class View;
}

// Short messages in a light grey box in the middle of the application's window, above every
// screen: the common way to report a result. The box fades in over 0.2 s, stays for the
// duration and fades out over 0.2 s. Toasts are not queued: two shown together overlap.
//
// A null QString means "no message" (nothing is shown without title or image); an empty one
// still shows a small box.
class Toast
{
public:
    static constexpr qreal DefaultDuration = 1.0; // seconds
    static constexpr int FadeMs = 200;

    // The toast of the application: message, 1.0 s, centre.
    static void makeToast(QWidget *view, const QString &message);
    // position: "top", "bottom" or "center" (any case), or a QPointF/QPoint centre in the window.
    static void makeToast(QWidget *view, const QString &message, qreal duration, const QVariant &position);
    static void makeToast(QWidget *view, const QString &message, qreal duration, const QVariant &position,
                          const QString &title);
    static void makeToast(QWidget *view, const QString &message, qreal duration, const QVariant &position,
                          const QPixmap &image);
    static void makeToast(QWidget *view, const QString &message, qreal duration, const QVariant &position,
                          const QString &title, const QPixmap &image);

    // Shows a ready box (1.0 s, centre, or as given).
    static void showToast(QWidget *view, ui::View *box);
    static void showToast(QWidget *view, ui::View *box, qreal duration, const QVariant &position);

    // A 100 × 100 dark box with a spinner, on the view itself (one per view).
    static void makeToastActivity(QWidget *view, const QVariant &position = QStringLiteral("center"));
    static void hideToastActivity(QWidget *view);
    static QWidget *toastActivity(QWidget *view);

    // The centre of a box of this size at the position, in screen coordinates.
    static QPointF centerPointForPosition(const QVariant &position, const QSizeF &boxSize);
    // The box for a message, title and image laid out as on the phone; nullptr when all three
    // are absent. Sizes come from the receiving view's width and height.
    static ui::View *viewForMessage(QWidget *view, const QString &message, const QString &title,
                                    const QPixmap &image);

    // The toast boxes now in the application's window, oldest first.
    static QList<ui::View *> visibleToasts();
};
