#pragma once

#include "View.h"

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

namespace ui {

// A view that shows a larger content area through its bounds. Subviews added with
// ui::addSubview go into the content; contentOffset is the content point shown at the top left.
// A drag with the mouse (starting anywhere in it, buttons included once the pointer moves),
// the wheel, or setContentOffset scroll it; with paging it settles on whole pages.
class ScrollView : public View
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    explicit ScrollView(const QRectF &frame, QWidget *parent = nullptr);

    QWidget *contentView() const { return m_content; }

    void setContentSize(const QSizeF &size);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    QPointF contentOffset() const { return m_offset; }
    void setContentInset(const QMarginsF &inset);
    QMarginsF contentInset() const { return m_inset; }

    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool isPagingEnabled() const { return m_paging; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    void setAlwaysBounceVertical(bool b) { m_alwaysBounceVertical = b; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsH = shows; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsV = shows; }

    // The offsets the content may rest at.
    QPointF minimumOffset() const;
    QPointF maximumOffset() const;
    bool isDragging() const { return m_dragging; }

    // The drag as the touch router drives it; tests may call these too.
    virtual bool canBeginDrag(const QPointF &pressPos, const QPointF &delta) const;
    virtual void beginDrag(const QPointF &pressPos);
    virtual void dragBy(const QPointF &delta);
    virtual void endDrag();

Q_SIGNALS:
    void didScroll();
    void willBeginDragging();
    void didEndDragging();
    void didEndScrollingAnimation();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Runs after every change of offset or size (the table lays out its rows here).
    virtual void contentOffsetChanged();
    // Where a drag released at the current offset comes to rest.
    virtual QPointF restingOffset() const;

private:
    void applyOffset(const QPointF &offset);
    void updateContentGeometry();

    QWidget *m_content = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    QMarginsF m_inset;
    QPointF m_dragStartOffset;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_showsH = true;
    bool m_showsV = true;
    bool m_dragging = false;
};

} // namespace ui
