#pragma once

#include "PhotoOperations.h"
#include "ui/View.h"

#include <QImage>
#include <QTransform>

// The photo editor's photo view: the working photo at its shown size (in the photo's own
// points), turned by the display angle about the middle of the view (90 at rest, so that the
// photo stands upright on the landscape screen), cut to its own bounds. It also carries the
// logo stamp, which a tap opens for its title and a drag moves along the photo's width.
class EditPhotoView : public ui::View
{
    Q_OBJECT
public:
    explicit EditPhotoView(const QRectF &frame, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    // The photo's own size in points (the shown size at rest) and its display angle.
    void setShownSize(const QSizeF &size);
    QSizeF shownSize() const { return m_size; }
    void setAngle(qreal degrees);
    qreal angle() const { return m_angle; }
    // From the photo's own points to the view's.
    QTransform photoTransform() const;

    // The stamp (hidden until the logo tool shows it).
    void setStampVisible(bool visible);
    bool isStampVisible() const { return m_stampVisible; }
    void setStamp(const PhotoOperations::LogoStamp &stamp);
    const PhotoOperations::LogoStamp &stamp() const { return m_stamp; }
    // Moves the stamp by a finger's motion along the photo's width, within 3 points of either
    // edge (see the .cpp for the stamp that starts beyond a limit).
    void dragStamp(qreal dx);

Q_SIGNALS:
    void stampTapped();
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool paintsBackgroundFirst() const override { return false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QSizeF m_size;
    qreal m_angle = 90;
    bool m_stampVisible = false;
    PhotoOperations::LogoStamp m_stamp;
    bool m_onStamp = false;
    bool m_dragged = false;
    QPointF m_lastPoint;
    qreal m_pending = 0;
};
