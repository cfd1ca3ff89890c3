#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace ui {

// A plain phone view: a rectangle with an optional background colour (clear by default), corner
// radius and border, placed by its frame in its superview. Subviews are clipped to its bounds.
class View : public QWidget
{
    Q_OBJECT
public:
    explicit View(QWidget *parent = nullptr);
    explicit View(const QRectF &frame, QWidget *parent = nullptr);

    void setFrame(const QRectF &frame);
    QRect frame() const { return geometry(); }
    QRect bounds() const { return rect(); }

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setBorder(qreal width, const QColor &color);
    qreal borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }

    void setTag(int tag);
    int tag() const;
    void setAlpha(qreal alpha);
    qreal alpha() const;

    void addSubview(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Paints the background (colour, rounded corners, border); subclasses call it first.
    void paintBackground(QPainter &p);
    // Whether paintEvent begins with paintBackground(). An opaque square background then covers
    // the whole view, and what lies under it is not painted at all. A subclass that paints its
    // background otherwise (or not) returns false.
    virtual bool paintsBackgroundFirst() const { return true; }

private:
    void updateOpaque();

    QColor m_background = Qt::transparent;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
};

// Fills r with color on the calling thread (a tall blended fill is otherwise split over Qt's
// thread pool and waited for).
void fillRectHere(QPainter &p, const QRect &r, const QColor &color);

} // namespace ui
