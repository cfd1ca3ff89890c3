#pragma once

#include "View.h"

#include <QMarginsF>
#include <QPixmap>

namespace ui {

// Shows a picture, by resource name or given directly. A name without a picture shows nothing.
// A picture given by name is decoded at its first paint (or when asked for) and let go while the
// view is hidden.
class ImageView : public View
{
    Q_OBJECT
public:
    enum ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QRectF &frame, QWidget *parent = nullptr);
    ImageView(const QString &imageName, QWidget *parent);

    void setImageNamed(const QString &name);
    void setImage(const QPixmap &image);
    void setImage(const QImage &image);
    QPixmap image() const;
    // The resource name last set (empty when the picture was given directly or cleared).
    QString imageName() const { return m_name; }
    bool hasImage() const { return !m_name.isEmpty() || !m_image.isNull(); }
    // The picture's size in points, without decoding a picture given by name.
    QSize imagePointSize() const;

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_mode; }
    // Resizes the view to its picture's size in points, keeping the origin.
    void sizeToFit();
    // Turns the picture about the view's centre (degrees).
    void setRotation(qreal degrees);
    qreal rotation() const { return m_rotation; }
    // Moves the picture by (dx, dy) points without moving the view.
    void setTranslation(const QPointF &offset);
    QPointF translation() const { return m_translation; }

    // Stretches the picture (ScaleToFill) keeping these edges, in points, at their size.
    void setCapInsets(const QMarginsF &caps);
    QMarginsF capInsets() const { return m_caps; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Decoded on demand when the picture came by name.
    mutable QPixmap m_image;
    QString m_name;
    ContentMode m_mode = ScaleToFill;
    qreal m_rotation = 0;
    QPointF m_translation;
    QMarginsF m_caps;
};

} // namespace ui
