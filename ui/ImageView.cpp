/*
 * Holds either a resource name, decoded through Images only when image() is first asked for, or a
 * pixmap given directly; a non-empty m_name marks the by-name case. Painting moves the picture,
 * turns it about the centre, and then places it by content mode. Hiding drops a decode made by
 * name, so the shared cache can let it go.
 */
#include "ImageView.h"

#include "Images.h"

#include <QImage>
#include <QPainter>

namespace ui {

ImageView::ImageView(QWidget *parent) : View(parent) { }

ImageView::ImageView(const QRectF &frame, QWidget *parent) : View(frame, parent) { }

ImageView::ImageView(const QString &imageName, QWidget *parent) : View(parent)
{
    setImageNamed(imageName);
    sizeToFit();
}

void ImageView::setImageNamed(const QString &name)
{
    // An unknown name is stored as empty, so the view shows nothing and hasImage() is false.
    const QString shown = Images::exists(name) ? name : QString();
    // The same named picture again (a reused row's placeholder) changes no pixel.
    if (m_image.isNull() && m_name == shown && !shown.isEmpty())
        return;
    m_image = QPixmap();
    m_name = shown;
    update();
}

QPixmap ImageView::image() const
{
    // m_image is mutable so this const getter can keep its decode.
    if (m_image.isNull() && !m_name.isEmpty())
        m_image = Images::named(m_name);
    return m_image;
}

void ImageView::setImage(const QPixmap &image)
{
    // The same pixmap given again (equal cacheKey) changes nothing and repaints nothing.
    if (m_name.isEmpty() && !image.isNull() && image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_name.clear();
    update();
}

void ImageView::setImage(const QImage &image)
{
    setImage(QPixmap::fromImage(image));
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

QSize ImageView::imagePointSize() const
{
    // Before decoding, the size comes from the file's header, so sizeToFit() decodes nothing.
    return m_image.isNull() ? Images::pointSize(m_name) : Images::pointSize(m_image);
}

void ImageView::sizeToFit()
{
    resize(imagePointSize());
}

void ImageView::setRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

void ImageView::setTranslation(const QPointF &offset)
{
    m_translation = offset;
    update();
}

// Shared with the button's stretched background.
void drawStretched(QPainter &p, const QRectF &target, const QPixmap &pm, const QMarginsF &caps);

void ImageView::setCapInsets(const QMarginsF &caps)
{
    m_caps = caps;
    update();
}

void ImageView::hideEvent(QHideEvent *event)
{
    View::hideEvent(event);
    // Only a picture given by name is dropped, since it can be decoded again; trim() may then free
    // the cache's copy, which no view shares any more.
    if (!m_name.isEmpty() && !m_image.isNull()) {
        m_image = QPixmap();
        Images::trim();
    }
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    if (image().isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(m_translation);
    if (m_rotation != 0) {
        const QPointF c = QRectF(rect()).center();
        p.translate(c);
        p.rotate(m_rotation);
        p.translate(-c);
    }
    const QSizeF img = QSizeF(Images::pointSize(m_image));
    QRectF target(rect());
    // Example: a 100×50 picture in a 50×50 view. AspectFit gives a 50×25 target at y 12.5.
    // AspectFill gives 100×50 at x −25, spilling over both sides.
    if (m_mode == AspectFit || m_mode == AspectFill) {
        QSizeF s = img.scaled(target.size(),
                              m_mode == AspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        target =
            QRectF(QPointF(target.center().x() - s.width() / 2, target.center().y() - s.height() / 2), s);
    } else if (m_mode == Center) {
        target = QRectF(
            QPointF(target.center().x() - img.width() / 2, target.center().y() - img.height() / 2), img);
    }
    // Caps apply only to ScaleToFill. The source rect is in pixels, so a 2x picture is drawn into
    // its point-sized target.
    if (m_mode == ScaleToFill && !m_caps.isNull())
        drawStretched(p, target, m_image, m_caps);
    else
        p.drawPixmap(target, m_image, QRectF(QPointF(0, 0), QSizeF(m_image.size())));
}

} // namespace ui
