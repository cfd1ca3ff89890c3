/*
 * Records freehand strokes drawn with a finger and paints them in white over the photo. Points are
 * stored in the photo's own coordinates by inverting the photo-to-view transform. Painting applies
 * the same transform again. A stroke grows while the finger moves and is moved to the finished
 * list on release.
 */
#include "MyView.h"

#include "PhotoOperations.h"

#include <QMouseEvent>
#include <QPainter>

MyView::MyView(const QRectF &frame, QWidget *parent) : ui::View(frame, parent) { }

void MyView::setPhotoTransform(const QTransform &photoToView)
{
    m_photoToView = photoToView;
    update();
}

void MyView::clear()
{
    m_finished.clear();
    m_current.clear();
    update();
}

QList<QPolygonF> MyView::strokes() const
{
    QList<QPolygonF> all = m_finished;
    if (!m_current.isEmpty())
        all.append(m_current);
    return all;
}

void MyView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The strokes are kept in photo points, so the canvas paints through the photo-to-view
    // transform. A later setPhotoTransform therefore moves them with the photo.
    p.setTransform(m_photoToView);
    PhotoOperations::paintStrokes(p, strokes());
}

void MyView::mousePressEvent(QMouseEvent *event)
{
    // The start of a touch records nothing: a tap without movement leaves no mark.
    event->accept();
}

void MyView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Each view position is mapped back to photo points before it is stored.
    m_current.append(m_photoToView.inverted().map(event->position()));
    update();
}

void MyView::mouseReleaseEvent(QMouseEvent *)
{
    // Release closes the current stroke and starts the next one empty.
    m_finished.append(m_current);
    m_current.clear();
    update();
}
