/*
 * Runs a modal dialog drawn by the app: a full-screen view that dims behind a box.
 * createFeedbackFormView lays out the box's content and addButtonsToView adds its buttons.
 * showAnimal adds the dialog as an overlay of the current PhoneWindow and fades it in, and the
 * keyboard signals move the box between centred positions. A button tap goes through close, which
 * sets m_closing, fades out, emits closed and deletes the dialog, then reaches the delegate and
 * onButtonTouchUpInside. setOwner removes the dialog at once instead. Once m_closing is set, later
 * taps and keyboard moves do nothing.
 */
#include "CustomIOS7AlertView.h"

#include "screens/Color16.h"
#include "screens/PQLabel.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/PhoneWindow.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewTree.h"

#include <QDebug>

namespace {
// Shared by every dialog: set each time a dialog works out the screen size.
int s_buttonHeight = 0;
int s_buttonSpacerHeight = 0;

// Black at the given alpha: 0 is clear and 0.4 is the full dim used here.
QColor dim(qreal alpha)
{
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}
} // namespace

// With no delegate the dialog is its own delegate, and its override only logs and closes.
CustomIOS7AlertView::CustomIOS7AlertView(const QString &title, const QString &detailTitle,
                                         CustomIOS7AlertViewDelegate *delegate,
                                         const QStringList &buttonTitles)
    : ui::View(QRectF(ui::Screen::bounds())), m_delegate(delegate ? delegate : this),
      m_buttonTitles(buttonTitles), m_title(title), m_detailTitle(detailTitle)
{
    // A QObject delegate is tracked through a QPointer so a destroyed one is skipped; any other
    // delegate is called whenever a button is tapped.
    if (auto *object = dynamic_cast<QObject *>(m_delegate)) {
        m_delegateObject = object;
        m_delegateIsObject = true;
    }
    setBackgroundColor(dim(0));
    ui::Keyboard &keyboard = ui::Keyboard::instance();
    // The connections use this as receiver, so they end when the dialog is destroyed.
    connect(&keyboard, &ui::Keyboard::willShow, this, &CustomIOS7AlertView::keyboardWillShow);
    connect(&keyboard, &ui::Keyboard::willHide, this, &CustomIOS7AlertView::keyboardWillHide);
}

CustomIOS7AlertView::~CustomIOS7AlertView() = default;

int CustomIOS7AlertView::buttonHeight()
{
    return s_buttonHeight;
}

int CustomIOS7AlertView::buttonSpacerHeight()
{
    return s_buttonSpacerHeight;
}

QSize CustomIOS7AlertView::countScreenSize()
{
    const bool hasButtons = !m_buttonTitles.isEmpty();
    // With button titles the button height is 30 and the spacer 1, otherwise both are 0; these
    // values are shared, so the last dialog laid out decides what buttonHeight() returns.
    s_buttonHeight = hasButtons ? 30 : 0;
    s_buttonSpacerHeight = hasButtons ? 1 : 0;
    // The phone stays upright: the window's size is the screen's.
    return ui::Screen::bounds().size();
}

ui::ImageView *CustomIOS7AlertView::createFeedbackFormView()
{
    // The container is created once and reused on later calls.
    if (!m_containerView) {
        m_containerView = new ui::ImageView;
        ui::setUserInteractionEnabled(m_containerView, true);
    }
    const QSize screen = countScreenSize();
    setFrame(QRectF(0, 0, screen.width(), screen.height()));
    m_viewWidth = 260;
    m_sideY = 60;

    auto *titleLabel = new PQLabel(QRectF(20, 10, 220, 18));
    titleLabel->setText(QStringLiteral("意见反馈"));
    titleLabel->setTextColor(colorWithInt(0xFF333333));
    titleLabel->setFont(ui::Fonts::system(13));

    m_textViewFankui = new ui::TextView(QRectF(20, 30, 220, 60));
    m_textViewFankui->setFont(ui::Fonts::system(13));
    m_textViewFankui->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { border: 1px solid #dddddd; border-radius: 3px; background: white; }"));

    auto *fieldFrame = new ui::View(QRectF(20, 94, 220, 28));
    fieldFrame->setBackgroundColor(Qt::white);
    fieldFrame->setCornerRadius(3);
    fieldFrame->setBorder(1, colorWithInt(0xFFDDDDDD));

    m_textfieldPhone = new ui::TextField(QRectF(23, 98, 214, 21));
    m_textfieldPhone->setPlaceholderText(QStringLiteral("请手动输入电话号码"));
    m_textfieldPhone->setFont(ui::Fonts::system(14));

    ui::addSubview(m_containerView, titleLabel);
    ui::addSubview(m_containerView, m_textViewFankui);
    ui::addSubview(m_containerView, fieldFrame);
    ui::addSubview(m_containerView, m_textfieldPhone);

    // The box height runs from the title's top to 5 below the phone field, plus 60: 60 + 98 + 21 -
    // 10 + 5 = 174.
    m_sideY = m_sideY + m_textfieldPhone->y() + m_textfieldPhone->height() - titleLabel->y() + 5;
    // The 260 by 174 box is centred; on a 320 by 568 screen it sits at (30, 197).
    m_containerView->setFrame(
        QRectF((screen.width() - m_viewWidth) / 2, (screen.height() - m_sideY) / 2, m_viewWidth, m_sideY));
    m_containerView->setImageNamed(QStringLiteral("bg_alertview"));
    // 5-point cap insets let the background image stretch without stretching its corners.
    m_containerView->setCapInsets(QMarginsF(5, 5, 5, 5));
    addButtonsToView(m_containerView);
    return m_containerView;
}

void CustomIOS7AlertView::addButtonsToView(ui::ImageView *box)
{
    if (m_buttonTitles.isEmpty())
        return;
    const int n = int(m_buttonTitles.size());
    const qreal w = box->width();
    const qreal h = box->height();
    // The space left over is shared equally between and around the buttons; for two 84-wide
    // buttons in 260, gap = (260 - 168) / 3 ≈ 30.7, giving x ≈ 30.7 and 145.3.
    const qreal gap = (w - ButtonWidth * n) / (n + 1);
    for (int i = 0; i < n; ++i) {
        // Buttons sit 15 above the box's bottom: 174 - 30 - 15 = 129.
        auto *button = new ui::Button(
            QRectF(gap + (gap + ButtonWidth) * i, h - s_buttonHeight - 15, ButtonWidth, s_buttonHeight));
        button->setTag(i);
        const bool last = i == n - 1;
        // The last title gets the confirming look with white text; all earlier ones get the cancel
        // look.
        button->setBackgroundImage(last ? QStringLiteral("buttonbg_alert_sure")
                                        : QStringLiteral("buttonbg_alert_cancel"));
        button->setTitleColor(last ? QColor(Qt::white) : colorWithInt(0xFF333333));
        button->setTitle(m_buttonTitles.at(i));
        button->setTitleFont(ui::Fonts::boldSystem(14));
        button->setCornerRadius(7);
        connect(button, &ui::Button::clicked, this, [this, i] { customIOS7dialogButtonTouchUpInside(i); });
        ui::addSubview(box, button);
    }
}

void CustomIOS7AlertView::showFeedbackForm()
{
    // The box must exist and be on screen before the keyboard is raised, so keyboardWillShow finds
    // m_dialogView set and moves the box.
    m_dialogView = createFeedbackFormView();
    showAnimal();
    m_textViewFankui->becomeFirstResponder();
}

void CustomIOS7AlertView::setOwner(QWidget *owner)
{
    if (!owner)
        return;
    // This path skips close(): no animation runs, and closed() is not emitted.
    ui::whenRemoved(ui::screenViewOf(owner), this, [this] {
        // Also a dialog fading out after a tap: it goes at once.
        m_closing = true;
        ui::endEditing(this);
        ui::removeFromSuperview(this);
        deleteLater();
    });
}

void CustomIOS7AlertView::showAnimal()
{
    // The box starts half transparent over a clear background.
    ui::setAlpha(m_dialogView, 0.5);
    ui::addSubview(this, m_dialogView);
    if (ui::PhoneWindow *win = ui::PhoneWindow::current()) {
        win->addOverlay(this);
        setGeometry(win->rect());
    }
    QPointer<QWidget> box(m_dialogView);
    // Over 200 ms, as t goes from 0 to 1, the dim rises from 0 to 0.4 and the box alpha from 0.5
    // to 1.
    ui::Animation::start(this, QByteArrayLiteral("dialog"), AnimationMs, ui::Animation::EaseInOut,
                         [this, box](qreal t) {
                             setBackgroundColor(dim(0.4 * t));
                             if (box)
                                 ui::setAlpha(box, 0.5 + 0.5 * t);
                         });
}

void CustomIOS7AlertView::customIOS7dialogButtonTouchUpInside(int buttonIndex)
{
    // The buttons stay on screen while the dialog fades out: only the tap that closed it counts.
    if (m_closing)
        return;
    // close() runs before the delegate, so the delegate sees a closing dialog and a second tap
    // during the fade returns at the check above.
    close();
    // A QObject delegate that has been destroyed is skipped.
    if (m_delegate && (!m_delegateIsObject || m_delegateObject))
        m_delegate->customIOS7dialogButtonTouchUpInside(this, buttonIndex);
    if (onButtonTouchUpInside)
        onButtonTouchUpInside(this, buttonIndex);
}

void CustomIOS7AlertView::customIOS7dialogButtonTouchUpInside(CustomIOS7AlertView *alertView, int buttonIndex)
{
    qInfo().noquote() << QStringLiteral("Button Clicked! %1, %2").arg(buttonIndex).arg(ui::tag(alertView));
    // When the dialog is its own delegate, close() has already run, so this call returns at its
    // m_closing check.
    close();
}

void CustomIOS7AlertView::close()
{
    if (m_closing)
        return;
    m_closing = true;
    ui::endEditing(this);
    QPointer<QWidget> box(m_dialogView);
    // The fade-out starts from the box's current alpha, so a close halfway through the fade-in
    // (alpha 0.75) does not jump to 1 first.
    const qreal startAlpha = box ? ui::alpha(box) : 1.0;
    ui::Animation::start(
        this, QByteArrayLiteral("dialog"), AnimationMs, ui::Animation::EaseInOut,
        [this, box, startAlpha](qreal t) {
            setBackgroundColor(dim(0.4 * (1 - t)));
            if (box)
                ui::setAlpha(box, startAlpha * (1 - t));
        },
        [this](bool) {
            // closed() is emitted before the dialog leaves its parent and is deleted.
            Q_EMIT closed();
            ui::removeFromSuperview(this);
            deleteLater();
        });
}

void CustomIOS7AlertView::keyboardWillShow(const QRect &frame)
{
    if (!m_dialogView || m_closing)
        return;
    const QSize screen = countScreenSize();
    // The box is centred in the space above the keyboard: with a 568 screen, a 216 keyboard and a
    // 174 box, y = (568 - 216 - 174) / 2 = 89.
    const QRect to = ui::frameRect((screen.width() - m_viewWidth) / 2,
                                   (screen.height() - frame.height() - m_sideY) / 2, m_viewWidth, m_sideY);
    ui::Animation::moveTo(m_dialogView, to, AnimationMs);
}

void CustomIOS7AlertView::keyboardWillHide(const QRect &)
{
    if (!m_dialogView || m_closing)
        return;
    const QSize screen = countScreenSize();
    // When the keyboard hides, the box returns to the plain centre, (568 - 174) / 2 = 197 for that
    // screen.
    const QRect to = ui::frameRect((screen.width() - m_viewWidth) / 2, (screen.height() - m_sideY) / 2,
                                   m_viewWidth, m_sideY);
    ui::Animation::moveTo(m_dialogView, to, AnimationMs);
}
