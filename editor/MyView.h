#pragma once

#include "ui/View.h"

#include <QList>
#include <QPolygonF>
#include <QTransform>

// The photo editor's paint canvas: white freehand strokes, 5 points wide, kept in the photo's
// own points. It lies over the photo view; `photoToView` places the photo (turned as the view
// shows it) in the canvas, so a finger's path lands where it is seen.
class MyView : public ui::View
{
    Q_OBJECT
public:
    explicit MyView(const QRectF &frame, QWidget *parent = nullptr);

    void setPhotoTransform(const QTransform &photoToView);
    // Removes every stroke, finished and in progress, and redraws.
    void clear();
    // The finished strokes, then the one being drawn when it has points.
    QList<QPolygonF> strokes() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool paintsBackgroundFirst() const override { return false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<QPolygonF> m_finished;
    QPolygonF m_current;
    QTransform m_photoToView;
};
