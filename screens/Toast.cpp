/*
 * Builds short-lived message boxes and a per-view activity spinner. Every makeToast overload ends
 * in the six-argument one, which lays out a box with viewForMessage and hands it to showToast.
 * showToast wraps the box in a ToastHost that paints its shadow, places it with
 * centerPointForPosition and adds it as a window overlay. It then chains a fade in, a timed stay
 * and a fade out before deleting it. The activity box lives in the target view instead, and its
 * pointer is kept in the view's "_toastActivity" property, which toastActivity, makeToastActivity
 * and hideToastActivity share.
 */
#include "Toast.h"

#include "Color16.h"
#include "StringAdd.h"
#include "platform/TextMeasure.h"
#include "ui/ActivityIndicator.h"
#include "ui/Animation.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PhoneWindow.h"
#include "ui/Scheduler.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {

constexpr qreal Margin = 10;
constexpr qreal ImageSide = 80;
constexpr qreal CornerRadius = 2;
constexpr qreal ShadowRadius = 6;
constexpr qreal ShadowOpacity = 0.8;
constexpr QPointF ShadowOffset(4, 4);
constexpr int ShadowPad = 12; // room around the box for its shadow

// Holds one toast box and draws its shadow; the box keeps its exact frame inside it.
class ToastHost : public ui::View
{
public:
    // Takes the box as a child, inset by ShadowPad on every side, so a 140 × 90 box gives a 164 ×
    // 114 host.
    explicit ToastHost(ui::View *box) : m_box(box)
    {
        setObjectName(QStringLiteral("ToastHost"));
        ui::setUserInteractionEnabled(this, false);
        box->setParent(this);
        box->move(ShadowPad, ShadowPad);
        box->show();
        resize(box->width() + 2 * ShadowPad, box->height() + 2 * ShadowPad);
    }
    ui::View *box() const { return m_box; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(m_box->geometry()).translated(ShadowOffset);
        // A soft shadow: rings of falling opacity out to the shadow radius.
        for (int i = int(ShadowRadius); i >= 1; --i) {
            QPainterPath path;
            path.addRoundedRect(r.adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), CornerRadius + i,
                                CornerRadius + i);
            // Each ring grows the rectangle by i/2 per side and rounds it by CornerRadius + i. All
            // six are filled with the same alpha, int(255 × 0.8 / 10.8) = 18, so the area under
            // every ring stacks six layers and the outermost band only one.
            p.fillPath(path, QColor(0, 0, 0, int(255 * ShadowOpacity / (ShadowRadius * 1.8))));
        }
    }

private:
    ui::View *m_box;
};

QPointF screenCentre(const QSizeF &)
{
    const QRect s = ui::Screen::bounds();
    return QPointF(s.width() / 2.0, s.height() / 2.0);
}

} // namespace

// Strings match in any case. "top" puts the box's top edge 10 px below the screen top, and
// "bottom" puts its bottom edge 50 px above the screen bottom, so a 90-tall box on a 667-tall
// screen is centred at y = 667 − 45 − 50 = 572. A QPointF or QPoint is the centre itself. Any
// other string or type warns and falls back to the screen centre.
QPointF Toast::centerPointForPosition(const QVariant &position, const QSizeF &box)
{
    const qreal W = ui::Screen::width(), H = ui::Screen::height();
    if (position.typeId() == QMetaType::QString) {
        const QString s = position.toString();
        if (s.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0)
            return QPointF(W / 2, box.height() / 2 + 10);
        if (s.compare(QLatin1String("bottom"), Qt::CaseInsensitive) == 0)
            return QPointF(W / 2, H - box.height() / 2 - 50);
        if (s.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
            return QPointF(W / 2, H / 2);
    } else if (position.typeId() == QMetaType::QPointF) {
        return position.toPointF();
    } else if (position.typeId() == QMetaType::QPoint) {
        return QPointF(position.toPoint());
    }
    qWarning().noquote() << "Warning: Invalid position for toast.";
    return screenCentre(box);
}

ui::View *Toast::viewForMessage(QWidget *view, const QString &message, const QString &title,
                                const QPixmap &image)
{
    // Content is absent only when the string is null; an empty but non-null string still produces
    // a box.
    if (message.isNull() && title.isNull() && image.isNull())
        return nullptr;
    const qreal viewW = view ? view->width() : ui::Screen::width();
    const qreal viewH = view ? view->height() : ui::Screen::height();

    auto *box = new ui::View;
    box->setObjectName(QStringLiteral("ToastBox"));
    box->setBackgroundColor(colorWithInt(0xFFDCDCDC));
    box->setCornerRadius(CornerRadius);

    qreal imageLeft = 0, imageWidth = 0, imageHeight = 0;
    ui::ImageView *imageView = nullptr;
    if (!image.isNull()) {
        imageView = new ui::ImageView;
        imageView->setImage(image);
        imageView->setContentMode(ui::ImageView::AspectFit);
        imageView->setGeometry(int(Margin), int(Margin), int(ImageSide), int(ImageSide));
        imageLeft = Margin;
        imageWidth = imageHeight = ImageSide;
    }
    // Text may use 80% of the width left beside the image and 80% of the height; for a 375-wide
    // view with an image this is 300 − 80 = 220.
    const QSizeF textBound(viewW * 0.8 - imageWidth, viewH * 0.8);

    qreal titleLeft = 0, titleTop = 0, titleWidth = 0, titleHeight = 0;
    ui::Label *titleLabel = nullptr;
    if (!title.isNull()) {
        titleLabel = new ui::Label;
        titleLabel->setObjectName(QStringLiteral("ToastTitle"));
        titleLabel->setFont(ui::Fonts::boldSystem(16));
        titleLabel->setTextColor(Qt::black);
        titleLabel->setNumberOfLines(0);
        titleLabel->setLineBreakMode(LineBreak::WordWrap);
        titleLabel->setText(title);
        const QSizeF s = noZero(TextMeasure::size(title, titleLabel->font(), textBound));
        titleWidth = s.width();
        titleHeight = s.height();
        titleLeft = imageLeft + imageWidth + Margin;
        titleTop = Margin;
    }
    qreal messageLeft = 0, messageTop = 0, messageWidth = 0, messageHeight = 0;
    ui::Label *messageLabel = nullptr;
    if (!message.isNull()) {
        messageLabel = new ui::Label;
        messageLabel->setObjectName(QStringLiteral("ToastMessage"));
        messageLabel->setFont(ui::Fonts::system(16));
        messageLabel->setTextColor(Qt::black);
        messageLabel->setNumberOfLines(0);
        messageLabel->setLineBreakMode(LineBreak::WordWrap);
        messageLabel->setText(message);
        const QSizeF s = noZero(TextMeasure::size(message, messageLabel->font(), textBound));
        messageWidth = s.width();
        messageHeight = s.height();
        messageLeft = imageLeft + imageWidth + Margin;
        // The message sits one margin below the title. With no title, titleTop and titleHeight are
        // 0, so it starts at Margin.
        messageTop = titleTop + titleHeight + Margin;
    }
    // Example with no image, a 50 × 20 title and a 120 × 40 message: width = max(20, 10 + 120 +
    // 10) = 140. The message top is 10 + 20 + 10 = 40, so height = max(40 + 40 + 10, 20) = 90.
    const qreal width =
        qMax(imageWidth + 2 * Margin, qMax(titleLeft, messageLeft) + qMax(titleWidth, messageWidth) + Margin);
    const qreal height = qMax(messageTop + messageHeight + Margin, imageHeight + 2 * Margin);
    box->setGeometry(ui::frameRect(0, 0, width, height));
    if (titleLabel) {
        titleLabel->setParent(box);
        titleLabel->setGeometry(ui::frameRect(titleLeft, titleTop, titleWidth, titleHeight));
        titleLabel->show();
    }
    if (messageLabel) {
        messageLabel->setParent(box);
        messageLabel->setGeometry(ui::frameRect(messageLeft, messageTop, messageWidth, messageHeight));
        messageLabel->show();
    }
    if (imageView) {
        imageView->setParent(box);
        imageView->show();
    }
    return box;
}

void Toast::makeToast(QWidget *view, const QString &message)
{
    makeToast(view, message, DefaultDuration, QStringLiteral("center"));
}

void Toast::makeToast(QWidget *view, const QString &message, qreal duration, const QVariant &position)
{
    makeToast(view, message, duration, position, QString(), QPixmap());
}

void Toast::makeToast(QWidget *view, const QString &message, qreal duration, const QVariant &position,
                      const QString &title)
{
    makeToast(view, message, duration, position, title, QPixmap());
}

void Toast::makeToast(QWidget *view, const QString &message, qreal duration, const QVariant &position,
                      const QPixmap &image)
{
    makeToast(view, message, duration, position, QString(), image);
}

void Toast::makeToast(QWidget *view, const QString &message, qreal duration, const QVariant &position,
                      const QString &title, const QPixmap &image)
{
    // When viewForMessage returns nullptr, nothing is shown.
    if (ui::View *box = viewForMessage(view, shownText(message), shownText(title), image))
        showToast(view, box, duration, position);
}

void Toast::showToast(QWidget *view, ui::View *box)
{
    showToast(view, box, DefaultDuration, QStringLiteral("center"));
}

// Takes ownership of the box: with no current window it is deleted here, otherwise it becomes the
// child of a new ToastHost in the window's overlays. The view argument is not used.
void Toast::showToast(QWidget *, ui::View *box, qreal duration, const QVariant &position)
{
    if (!box)
        return;
    ui::PhoneWindow *win = ui::PhoneWindow::current();
    if (!win) {
        delete box;
        return;
    }
    const QPointF centre = centerPointForPosition(position, box->size());
    auto *host = new ToastHost(box);
    // Places the host so the box inside it is centred on the point. A 140 × 90 box centred at
    // (187.5, 300) gives round(117.5) − 12 = 106 and round(255) − 12 = 243.
    host->move(int(std::round(centre.x() - box->width() / 2.0)) - ShadowPad,
               int(std::round(centre.y() - box->height() / 2.0)) - ShadowPad);
    ui::setAlpha(host, 0);
    win->addOverlay(host);
    // Touches pass through the toast to the screen below.
    ui::setUserInteractionEnabled(host, false);
    // This is the stay between the two 200 ms fades: 1.0 s gives 1000 ms, so a default toast is up
    // for about 1.4 s.
    const int stayMs = int(std::round(duration * 1000));
    // The host may be destroyed before any later step runs, so each callback checks the guard
    // first, and the scheduler receives it as its guard.
    QPointer<ToastHost> guard(host);
    ui::Animation::fade(host, 1.0, FadeMs, ui::Animation::EaseOut, [guard, stayMs](bool) {
        if (!guard)
            return;
        ui::Scheduler::instance().after(stayMs, guard, [guard]() {
            ui::Animation::fade(guard, 0.0, FadeMs, ui::Animation::EaseIn, [guard](bool) {
                if (!guard)
                    return;
                // Deleting the host later also deletes the box it owns.
                ui::removeFromSuperview(guard);
                guard->deleteLater();
            });
        });
    });
}

QList<ui::View *> Toast::visibleToasts()
{
    // Only ToastHost overlays count, each giving its inner box, in the order the window lists its
    // overlays.
    QList<ui::View *> out;
    if (ui::PhoneWindow *win = ui::PhoneWindow::current())
        for (QWidget *w : win->overlays())
            if (auto *host = dynamic_cast<ToastHost *>(w))
                out.append(host->box());
    return out;
}

QWidget *Toast::toastActivity(QWidget *view)
{
    if (!view)
        return nullptr;
    // qobject_cast gives nullptr when the property is unset or holds no widget.
    auto *w = qvariant_cast<QObject *>(view->property("_toastActivity"));
    return qobject_cast<QWidget *>(w);
}

void Toast::makeToastActivity(QWidget *view, const QVariant &position)
{
    // At most one activity box per view: a second call while one is recorded does nothing.
    if (!view || toastActivity(view))
        return;
    auto *box = new ui::View;
    box->setObjectName(QStringLiteral("ToastActivity"));
    box->setBackgroundColor(QColor(0, 0, 0, int(255 * 0.8)));
    box->setCornerRadius(CornerRadius);
    box->resize(100, 100);
    const QPointF c = centerPointForPosition(position, box->size());
    // Centres the 100 × 100 box on the point: (187.5, 300) moves it to (138, 250).
    box->move(int(std::round(c.x() - 50)), int(std::round(c.y() - 50)));
    auto *spinner = new ui::ActivityIndicator(ui::ActivityIndicator::WhiteLarge, box);
    spinner->move((box->width() - spinner->width()) / 2, (box->height() - spinner->height()) / 2);
    spinner->startAnimating();
    view->setProperty("_toastActivity", QVariant::fromValue<QObject *>(box));
    ui::setAlpha(box, 0);
    ui::addSubview(view, box);
    ui::Animation::fade(box, 1.0, FadeMs, ui::Animation::EaseOut);
}

void Toast::hideToastActivity(QWidget *view)
{
    QWidget *box = toastActivity(view);
    if (!box)
        return;
    QPointer<QWidget> guardView(view);
    QPointer<QWidget> guardBox(box);
    // The property is cleared only once the fade-out ends. For those 200 ms, toastActivity still
    // returns the fading box, so makeToastActivity adds none. Both pointers are guarded because
    // either may be gone by then.
    ui::Animation::fade(box, 0.0, FadeMs, ui::Animation::EaseIn, [guardView, guardBox](bool) {
        if (guardBox) {
            ui::removeFromSuperview(guardBox);
            guardBox->deleteLater();
        }
        if (guardView)
            guardView->setProperty("_toastActivity", QVariant());
    });
}
