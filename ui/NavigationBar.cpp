/*
 * Shows one navigation item at a time. showItem() hides the previous item's views, reparents the
 * new item's title view, left view and right views onto the bar, and relayout() places them on the
 * vertical centre of the band below the status bar. The title label and back button belong to the
 * bar, while item views are only hidden when replaced. The named background image is decoded on
 * paint and dropped when the bar hides.
 */
#include "NavigationBar.h"

#include "BarButtonItem.h"
#include "Button.h"
#include "Fonts.h"
#include "Images.h"
#include "Label.h"
#include "NavigationItem.h"
#include "Screen.h"
#include "ViewTree.h"
#include "platform/TextMeasure.h"

#include <QPainter>

namespace ui {

namespace {
constexpr int Margin = 8;
constexpr int Spacing = 8;
constexpr int BarTop = Screen::StatusBarHeight;
constexpr int BarHeight = Screen::NavigationBarHeight;
} // namespace

NavigationBar::NavigationBar(QWidget *parent) : View(parent)
{
    resize(Screen::width(), Height);
    m_title = new Label(this);
    m_title->setFont(Fonts::boldSystem(17));
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_title->setTextColor(m_titleColor);
    m_back = new Button(this);
    m_back->setTitleFont(Fonts::system(17));
    m_back->setTitleColor(m_tint);
    m_back->hide();
    // The back button only emits backRequested; popping is left to whoever listens.
    connect(m_back, &Button::clicked, this, &NavigationBar::backRequested);
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tint = color;
    m_back->setTitleColor(color);
    update();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTint = color;
    update();
}

void NavigationBar::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    m_title->setTextColor(color);
}

void NavigationBar::setTitleFont(const QFont &font)
{
    m_title->setFont(font);
    relayout();
}

void NavigationBar::setBackgroundImage(const QString &name)
{
    // Decoded at the first paint: a hidden bar never decodes it.
    m_background = QPixmap();
    // An unknown name is stored as empty, so paintEvent falls back to the plain fill.
    m_backgroundName = Images::exists(name) ? name : QString();
    update();
}

QString NavigationBar::shownTitle() const
{
    return !ui::isHidden(m_title) ? m_title->text() : QString();
}

QList<QWidget *> NavigationBar::shownRightViews() const
{
    QList<QWidget *> out;
    for (const auto &w : m_shownRight)
        if (w)
            out.append(w);
    return out;
}

Button *NavigationBar::backButton() const
{
    return ui::isHidden(m_back) ? nullptr : m_back;
}

void NavigationBar::place(QWidget *w)
{
    if (!w)
        return;
    if (w->parentWidget() != this)
        w->setParent(this);
    w->show();
    // Raising keeps the item's view above the bar's own title label.
    w->raise();
}

void NavigationBar::showItem(NavigationItem *item, NavigationItem *previous, bool showBack)
{
    // Take the previous item's views off the bar (they stay with their item).
    auto stash = [this](QWidget *w) {
        // Only views still parented to the bar are hidden; one moved elsewhere since then is left
        // alone.
        if (w && w->parentWidget() == this)
            w->hide();
    };
    stash(m_shownTitleView);
    stash(m_shownLeft);
    for (const auto &w : m_shownRight)
        stash(w);
    m_shownRight.clear();
    m_shownLeft = nullptr;
    m_shownTitleView = nullptr;
    // Drops the connection to the old item's changed signal, so only the current item can trigger
    // a refresh.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    m_back->hide();
    if (!item) {
        m_title->setText(QString());
        update();
        return;
    }
    // Any change on the item reruns showItem with the same previous item and back setting;
    // previous is held weakly, so once it is deleted the back button uses the default title.
    connect(item, &NavigationItem::changed, this,
            [this, previous = QPointer<NavigationItem>(previous), showBack]() {
                if (m_item)
                    showItem(m_item, previous, showBack);
            });

    if (item->titleView()) {
        m_shownTitleView = item->titleView();
        place(m_shownTitleView);
        m_title->hide();
    } else {
        m_title->setText(item->title());
        m_title->show();
    }
    if (BarButtonItem *left = item->leftBarButtonItem()) {
        m_shownLeft = left->view();
        place(m_shownLeft);
    } else if (showBack && !item->hidesBackButton()) {
        // The back title falls back from the previous item's back bar button title, then its
        // title, to this default.
        QString backTitle = QStringLiteral("返回");
        if (previous) {
            if (previous->backBarButtonItem())
                backTitle = previous->backBarButtonItem()->title();
            else if (!previous->title().isEmpty())
                backTitle = previous->title();
        }
        m_back->setTitle(QStringLiteral("‹ ") + backTitle);
        // Width is the measured title plus 8 points of padding; height is the full bar band.
        m_back->resize(int(TextMeasure::lineWidth(m_back->title(), m_back->titleFont())) + 8, BarHeight);
        m_back->show();
        m_back->raise();
        m_shownLeft = m_back;
    }
    for (BarButtonItem *right : item->rightBarButtonItems()) {
        QWidget *v = right->view();
        place(v);
        m_shownRight.append(v);
    }
    relayout();
    update();
}

void NavigationBar::relayout()
{
    const int cy = BarTop + BarHeight / 2;
    int leftEdge = Margin;
    if (m_shownLeft) {
        m_shownLeft->move(Margin, cy - m_shownLeft->height() / 2);
        leftEdge = Margin + m_shownLeft->width() + Spacing;
    }
    int rightEdge = width() - Margin;
    for (const auto &w : m_shownRight) {
        if (!w)
            continue;
        w->move(rightEdge - w->width(), cy - w->height() / 2);
        rightEdge -= w->width() + Spacing;
    }
    // The title gets the same inset on both sides, the larger one, to stay centred: on a 320-wide
    // bar with the left view ending at 60 and right views starting 40 from the right edge, side is
    // 60, so the title sits at x 60 and is 200 wide.
    const int side = qMax(leftEdge, width() - rightEdge);
    if (m_shownTitleView) {
        QWidget *tv = m_shownTitleView;
        tv->move((width() - tv->width()) / 2, cy - tv->height() / 2);
    } else {
        const int w = qMax(0, width() - 2 * side);
        m_title->setGeometry(side, BarTop, w, BarHeight);
    }
}

void NavigationBar::resizeEvent(QResizeEvent *)
{
    relayout();
}

void NavigationBar::hideEvent(QHideEvent *event)
{
    View::hideEvent(event);
    // Clearing the pixmap makes paintEvent decode it again when the bar is next shown.
    if (!m_backgroundName.isEmpty() && !m_background.isNull()) {
        m_background = QPixmap();
        Images::trim();
    }
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.isNull() && !m_backgroundName.isEmpty())
        m_background = Images::named(m_backgroundName);
    if (!m_background.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_background);
        // The image covers the whole bar, so the tint fill and the bottom line are not drawn.
        return;
    }
    QColor fill = m_barTint.isValid() ? m_barTint : QColor(0xFFF7F7F7);
    p.fillRect(rect(), fill);
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 40));
}

} // namespace ui
