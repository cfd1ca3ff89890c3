/*
 * Drives a pull-to-refresh header that sits just above a scroll view's content. follow(),
 * connected to didScroll, keeps it at the content's top edge and, while the user drags, moves it
 * between Idle and Armed depending on whether the offset has gone past Threshold. When a drag ends
 * while Armed, beginRefreshing() switches to Loading, holds the content down by setting the top
 * inset to Threshold and emits refreshRequested(). stopAnimating() removes that inset and scrolls
 * the content back to the minimum offset. Every state change goes through setState(), which runs
 * the spinner only in Loading and calls refreshTexts() to swap the title, subtitle and arrow.
 */
#include "RefreshControl.h"

#include "ActivityIndicator.h"
#include "Fonts.h"
#include "Label.h"
#include "ScrollView.h"

#include <QPainter>

namespace ui {

namespace {
// A small arrow that points down while idle and up while armed.
class Arrow : public View
{
public:
    explicit Arrow(QWidget *parent) : View(parent) { }
    // Read by paintEvent. refreshTexts sets it to true only in Armed and then calls update(),
    // because changing the field alone does not repaint.
    bool up = false;
    QColor color = QColor(0xFF888888);

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The shaft spans the widget's height less 4 points at each end and is centred
        // horizontally. The 6-point head goes at the top end when up and at the bottom end
        // otherwise. At the 20 × 30 size set by RefreshControl, cx = 10, t = 4 and b = 26.
        const qreal cx = width() / 2.0, t = 4, b = height() - 4;
        if (up) {
            p.drawLine(QPointF(cx, t), QPointF(cx, b));
            p.drawPolyline(QPolygonF({QPointF(cx - 6, t + 6), QPointF(cx, t), QPointF(cx + 6, t + 6)}));
        } else {
            p.drawLine(QPointF(cx, t), QPointF(cx, b));
            p.drawPolyline(QPolygonF({QPointF(cx - 6, b - 6), QPointF(cx, b), QPointF(cx + 6, b - 6)}));
        }
    }
};
} // namespace

RefreshControl::RefreshControl(ScrollView *scrollView) : View(scrollView), m_scroll(scrollView)
{
    // These are the default titles for each state, and setTitle replaces any of them. Subtitles
    // start empty, which keeps the subtitle label hidden.
    m_titles = {{Idle, QStringLiteral("下拉刷新")},
                {Armed, QStringLiteral("释放立即刷新")},
                {Loading, QStringLiteral("正在加载...")}};
    // Mouse input passes through to the scroll view underneath, so a drag that starts over the
    // control still scrolls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title = new Label(this);
    m_title->setFont(Fonts::boldSystem(13));
    m_title->setTextColor(QColor(0xFF666666));
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_subtitle = new Label(this);
    m_subtitle->setFont(Fonts::system(11));
    m_subtitle->setTextColor(QColor(0xFF888888));
    m_subtitle->setTextAlignment(Qt::AlignHCenter);
    m_spinner = new ActivityIndicator(ActivityIndicator::Gray, this);
    m_arrow = new Arrow(this);
    m_arrow->resize(20, 30);
    // didScroll repositions the control and re-evaluates its state. didEndDragging lets an armed
    // pull start loading.
    connect(scrollView, &ScrollView::didScroll, this, &RefreshControl::follow);
    connect(scrollView, &ScrollView::didEndDragging, this, &RefreshControl::dragEnded);
    // Stacked under the scroll view's other children, including the content widget, here and again
    // in follow, so the content is drawn over it.
    lower();
    // Places the control at once, before any scroll happens.
    follow();
    refreshTexts();
}

void RefreshControl::setTitle(const QString &title, State state)
{
    // QHash::insert replaces any earlier text for the same state.
    m_titles.insert(state, title);
    refreshTexts();
}

void RefreshControl::setSubtitle(const QString &subtitle, State state)
{
    m_subtitles.insert(state, subtitle);
    refreshTexts();
}

void RefreshControl::setSubtitleForAllStates(const QString &subtitle)
{
    for (State s : {Idle, Armed, Loading})
        m_subtitles.insert(s, subtitle);
    refreshTexts();
}

void RefreshControl::setTextColor(const QColor &color)
{
    m_title->setTextColor(color);
    m_subtitle->setTextColor(color);
}

QString RefreshControl::shownTitle() const
{
    return m_title->text();
}

QString RefreshControl::shownSubtitle() const
{
    return m_subtitle->text();
}

void RefreshControl::refreshTexts()
{
    // value() yields an empty string for a state that has no text set.
    m_title->setText(m_titles.value(m_state));
    m_subtitle->setText(m_subtitles.value(m_state));
    const bool hasSub = !m_subtitle->text().isEmpty();
    // The width falls back to 320 once the scroll view is gone.
    const int w = m_scroll ? m_scroll->width() : 320;
    // With a subtitle and Threshold 60, the title is 20 high at y 12 and the subtitle 16 high at y
    // 32. Without a subtitle, the title takes the whole 60-high band. Both span from x 60 to the
    // width less 60, which leaves room for the arrow or spinner at x 30.
    m_title->setGeometry(60, hasSub ? Threshold / 2 - 18 : 0, w - 120, hasSub ? 20 : Threshold);
    m_subtitle->setGeometry(60, Threshold / 2 + 2, w - 120, 16);
    m_subtitle->setVisible(hasSub);
    // The arrow and spinner share one spot, centred vertically in the band. For the 30-high arrow
    // that is y 15.
    m_arrow->move(30, (Threshold - m_arrow->height()) / 2);
    m_spinner->move(30, (Threshold - m_spinner->height()) / 2);
    static_cast<Arrow *>(m_arrow)->up = m_state == Armed;
    // The arrow is hidden in Loading, where the spinner runs in its place.
    m_arrow->setVisible(m_state != Loading);
    m_arrow->update();
}

void RefreshControl::setState(State state)
{
    // The early return keeps stateChanged from firing each time follow() computes the same state
    // during a drag.
    if (m_state == state)
        return;
    m_state = state;
    if (state == Loading)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    refreshTexts();
    Q_EMIT stateChanged(state);
}

void RefreshControl::follow()
{
    if (!m_scroll)
        return;
    // y is how far the content's top is pushed down. The control occupies the Threshold-high band
    // just above it: at offset 0 it sits at -60, out of view, and at offset -60 it sits at 0.
    const qreal y = -m_scroll->contentOffset().y();
    setGeometry(0, int(y) - Threshold, m_scroll->width(), Threshold);
    lower();
    // The state tracks the pull only while dragging and never leaves Loading here. For example, an
    // offset of -61 arms the control and -60 stays Idle. The settle animation after a release
    // changes nothing, because isDragging is already false by then.
    if (m_state != Loading && m_scroll->isDragging())
        setState(m_scroll->contentOffset().y() < -Threshold ? Armed : Idle);
}

void RefreshControl::dragEnded()
{
    // ScrollView emits didEndDragging before it starts settling, so the state still reflects the
    // last drag step.
    if (m_state == Armed)
        beginRefreshing();
}

void RefreshControl::beginRefreshing()
{
    // A second call while loading does nothing, so refreshRequested is not emitted twice.
    if (!m_scroll || m_state == Loading)
        return;
    setState(Loading);
    QMarginsF inset = m_scroll->contentInset();
    // A top inset of Threshold lowers minimumOffset to -60. The settle after the release then
    // stops with the control in view instead of hiding it.
    inset.setTop(Threshold);
    m_scroll->setContentInset(inset);
    Q_EMIT refreshRequested();
}

void RefreshControl::stopAnimating()
{
    if (!m_scroll || m_state != Loading)
        return;
    setState(Idle);
    QMarginsF inset = m_scroll->contentInset();
    // Setting the top inset back to 0 returns the minimum offset to 0.
    inset.setTop(0);
    m_scroll->setContentInset(inset);
    // While the user is still dragging, the content is left where it is. Otherwise, content still
    // above the new minimum (for example at -60) animates back to it.
    if (!m_scroll->isDragging()) {
        const QPointF min = m_scroll->minimumOffset();
        if (m_scroll->contentOffset().y() < min.y())
            m_scroll->setContentOffset(QPointF(m_scroll->contentOffset().x(), min.y()), true);
    }
}

} // namespace ui
