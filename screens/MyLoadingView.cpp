#include "MyLoadingView.h"

#include "StringAdd.h"
#include "platform/TextMeasure.h"
#include "ui/ActivityIndicator.h"
#include "ui/Animation.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PhoneWindow.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QMouseEvent>

namespace {

// The clear full-window mask: it takes every touch meant for what lies under it. It draws
// nothing, so showing, fading or removing it changes no pixel: its updates are off, or each
// would repaint the whole window under it (the popup alone changes what the dealer sees).
class TouchMask : public ui::View
{
public:
    TouchMask()
    {
        setObjectName(QStringLiteral("LoadingMask"));
        ui::setPaintsNothing(this);
        setUpdatesEnabled(false);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
    void wheelEvent(QWheelEvent *e) override { e->accept(); }
};

} // namespace

MyLoadingView::MyLoadingView(const QString &title, QWidget *parent) : ui::View(parent)
{
    build(title, 1);
}

MyLoadingView::MyLoadingView() : ui::View(nullptr)
{
    build(QStringLiteral("正在加载..."), 0);
}

MyLoadingView::~MyLoadingView()
{
    // The mask lives in the window; it goes with the popup.
    delete m_mask.data();
}

void MyLoadingView::build(const QString &title, int lines)
{
    setObjectName(QStringLiteral("MyLoadingView"));
    setFrame(QRectF(100, 180, 120, 120));
    setCornerRadius(10);
    auto *backdrop = new ui::View(QRectF(0, 0, 120, 120), this);
    backdrop->setBackgroundColor(QColor(0, 0, 0, 128));
    backdrop->setCornerRadius(10);
    m_spinner = new ui::ActivityIndicator(ui::ActivityIndicator::WhiteLarge, this);
    m_spinner->setGeometry(44, 34, 32, 32);
    m_spinner->startAnimating();
    m_failed = new ui::ImageView(QRectF(44, 34, 32, 32), this);
    m_failed->setImageNamed(QStringLiteral("Upload-Download-Failure@2x"));
    m_failed->hide();
    m_success = new ui::ImageView(QRectF(44, 34, 32, 32), this);
    m_success->setImageNamed(QStringLiteral("Upload-success@2x"));
    m_success->hide();
    m_label = new ui::Label(QRectF(5, 80, 115, 35), this);
    m_label->setNumberOfLines(lines);
    m_label->setFont(ui::Fonts::system(16));
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setTextColor(Qt::white);
    m_label->setAdjustsFontSizeToFitWidth(true);
    m_label->setMinimumScaleFactor(12.0);
    m_label->setText(title);
}

void MyLoadingView::setLoadingText(const QString &text)
{
    const QSizeF s =
        noZero(TextMeasure::size(text, ui::Fonts::system(16), QSizeF(110, TextMeasure::Unbounded)));
    if (s.height() > 35 && !m_tall) {
        // A text of two lines or more takes the larger layout for good, on as many lines as it
        // needs (a single line there would cut the text off).
        m_tall = true;
        m_label->setFont(ui::Fonts::system(14));
        m_label->setFrame(QRectF(5, 50, 110, 80));
        m_label->setNumberOfLines(0);
        m_failed->setFrame(QRectF(44, 24, 32, 32));
        m_success->setFrame(QRectF(44, 24, 32, 32));
    }
    m_label->setText(text);
}

QString MyLoadingView::getLoadingText() const
{
    return m_label->text();
}

bool MyLoadingView::isShown() const
{
    return parentWidget() != nullptr && !ui::isHidden(this);
}

void MyLoadingView::showInView(QWidget *view, bool forceWait)
{
    ui::PhoneWindow *win = nullptr;
    if (view)
        win = qobject_cast<ui::PhoneWindow *>(view->window());
    if (!win)
        win = ui::PhoneWindow::current();
    if (!win)
        return;
    // A show during the fade of a dismiss keeps the popup (and its mask) up.
    ui::Animation::stop(this, "alpha");
    if (m_mask)
        ui::Animation::stop(m_mask, "alpha");
    if (forceWait) {
        if (!m_mask)
            m_mask = new TouchMask;
        m_mask->setGeometry(0, 0, ui::Screen::width(), ui::Screen::height());
        ui::setAlpha(m_mask, 0.5);
        win->addOverlay(m_mask);
        // A mask taken away before (hidden with it) comes back shown.
        m_mask->show();
    } else if (m_mask) {
        // No wait it stands for blocks touches (any more).
        ui::removeFromSuperview(m_mask);
    }
    ui::setAlpha(this, 0.8);
    win->addOverlay(this);
    show();
    const QPoint c = win->rect().center();
    move(c.x() - width() / 2 + 1, c.y() - height() / 2 + 1);
}

void MyLoadingView::removeNow()
{
    if (m_mask)
        ui::removeFromSuperview(m_mask);
    ui::removeFromSuperview(this);
}

void MyLoadingView::dismissPopupViewAnimated(bool animated)
{
    if (!parentWidget()) {
        if (m_mask)
            ui::removeFromSuperview(m_mask);
        return;
    }
    if (!animated) {
        ui::Animation::stop(this, "alpha");
        if (m_mask)
            ui::Animation::stop(m_mask, "alpha");
        ui::setAlpha(this, 0);
        if (m_mask)
            ui::setAlpha(m_mask, 0);
        removeNow();
        return;
    }
    if (m_mask && m_mask->parentWidget())
        ui::Animation::fade(m_mask, 0.0, DismissMs, ui::Animation::EaseInOut);
    QPointer<MyLoadingView> self(this);
    ui::Animation::fade(this, 0.0, DismissMs, ui::Animation::EaseInOut, [self](bool finished) {
        // Cut short only by a new show, which keeps the popup.
        if (self && finished)
            self->removeNow();
    });
}

void MyLoadingView::setmaskAlpha(qreal alpha)
{
    if (m_mask)
        ui::setAlpha(m_mask, alpha);
}

void MyLoadingView::setHideActivityIndicatorViewOrNot(bool hide, bool isSuccess)
{
    if (isSuccess) {
        m_spinner->stopAnimating();
        m_spinner->hide();
        m_failed->hide();
        m_success->show();
    } else if (hide) {
        m_spinner->stopAnimating();
        m_spinner->hide();
        m_failed->show();
        m_success->hide();
    } else {
        m_spinner->startAnimating();
        m_spinner->show();
        m_failed->hide();
        m_success->hide();
    }
}
