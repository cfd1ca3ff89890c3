/*
 * Draws a home-screen tile from three child views that ignore the mouse, and keeps a separate dot
 * view over its top-right corner. The dot is created without a parent and moved into the button's
 * superview by placeRemindPoint. event() reruns that placement whenever the button is reparented,
 * moved, resized, shown or hidden. setRemindPointHidden only records the flag and reruns the same
 * placement.
 */
#include "HomePageButton.h"

#include "screens/Color16.h"
#include "screens/PQLabel.h"

#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/ViewTree.h"

#include <QEvent>

HomePageButton *HomePageButton::homePageButtonWithType(int, const QRectF &frame)
{
    return new HomePageButton(frame);
}

HomePageButton::HomePageButton(const QRectF &frame, QWidget *parent)
    : ui::Button(frame, parent, ui::Button::Custom)
{
    initSubViews();
}

HomePageButton::~HomePageButton()
{
    // The dot is not a child, so the button's own teardown would not delete it. The QPointer is
    // null here if the superview already destroyed it, and deleting null does nothing.
    delete m_remindPoint; // it lives in the superview
}

void HomePageButton::initSubViews()
{
    const qreal w = width();
    const qreal h = height();
    const QColor blue = colorWithInt(0xFF4B6997);

    m_amount = new PQLabel(QRectF(5, 10, w - 10, 45), this);
    m_amount->setFont(ui::Fonts::system(32));
    m_amount->setTextAlignment(Qt::AlignHCenter);
    m_amount->setTextColor(blue);
    m_amount->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_icon = new ui::ImageView(QRectF(5, 10, w - 10, 45), this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_title = new PQLabel(QRectF(5, h - 30, w - 10, 20), this);
    m_title->setFont(ui::Fonts::system(16));
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_title->setTextColor(blue);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_remindPoint = new ui::ImageView(QRectF(w - 8, -4, 12, 12));
    m_remindPoint->setImageNamed(QStringLiteral("Flagged-拷贝"));
    m_remindPoint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_remindPoint->hide();
    placeRemindPoint();
}

void HomePageButton::setTitle(const QString &title)
{
    m_title->setText(title);
}

void HomePageButton::setTitleColor(const QColor &color)
{
    m_title->setTextColor(color);
}

void HomePageButton::setFont(const QFont &font)
{
    m_title->setFont(font);
}

void HomePageButton::setData(const QString &text)
{
    m_amount->setText(text);
}

void HomePageButton::setImage(const QString &name)
{
    // The centre is read before the frame changes. Example: a frame of 5,10,75,45 has centre
    // 42.5,32.5, so a 30 by 30 image lands at 27.5,17.5, and later calls keep that centre.
    const QPointF centre = QRectF(m_icon->geometry()).center();
    const QSize size = ui::Images::pointSize(name);
    m_icon->setImageNamed(name);
    m_icon->setFrame(QRectF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(),
                            size.height()));
}

void HomePageButton::setRemindPointHidden(bool hidden)
{
    m_remindHidden = hidden;
    placeRemindPoint();
}

bool HomePageButton::isRemindPointShown() const
{
    return !m_remindHidden;
}

void HomePageButton::placeRemindPoint()
{
    if (!m_remindPoint)
        return;
    QWidget *superview = parentWidget();
    if (!superview) {
        m_remindPoint->hide();
        return;
    }
    if (m_remindPoint->parentWidget() != superview)
        m_remindPoint->setParent(superview);
    // The geometry is in superview coordinates. A button at 14,5 that is 85 wide puts the dot at
    // 91,1, 4 points past its right and top edges.
    m_remindPoint->setGeometry(x() + width() - 8, y() - 4, 12, 12);
    // A hidden button also hides its dot, whatever the flag says.
    m_remindPoint->setVisible(!m_remindHidden && isVisibleTo(superview));
    m_remindPoint->raise();
}

bool HomePageButton::event(QEvent *event)
{
    const bool result = ui::Button::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeRemindPoint();
        break;
    default:
        break;
    }
    return result;
}
