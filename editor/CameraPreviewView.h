#pragma once

#include "ui/View.h"

#include <QImage>

// The camera's live picture: the newest frame, filling the view with its proportions kept and
// equal parts cut off on both sides. A frame that arrives while the previous one waits to be
// drawn replaces it (the camera sends more than a slow screen draws); such frames are counted
// as dropped. A touch that ends on the picture is reported.
class CameraPreviewView : public ui::View
{
    Q_OBJECT
public:
    explicit CameraPreviewView(const QRectF &frame, QWidget *parent = nullptr);

    // Takes a frame from the source.
    void showFrame(const QImage &frame);
    const QImage &currentFrame() const { return m_frame; }
    int framesShown() const { return m_shown; }
    int framesDropped() const { return m_dropped; }
    // Where a frame of that size is drawn in a view of `bounds` (aspect fill).
    static QRectF fillRect(const QSizeF &frame, const QSizeF &bounds);

Q_SIGNALS:
    void touched();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_frame;
    bool m_waiting = false;
    int m_shown = 0;
    int m_dropped = 0;
};
