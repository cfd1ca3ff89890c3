#include "ImageThumbView.h"

#include "platform/ImageThumbnailLoader.h"
#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/TapRecognizer.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

ImageThumbView::ImageThumbView(const QRectF &frame, QWidget *parent)
    : ui::View(frame, parent), m_tap(new ui::TapRecognizer(this))
{
    // Light: an album day may hold hundreds of these; the photo is drawn here, the check mark
    // and the broken text are made only when needed.
    setBackgroundColor(colorWithInt(0xFFEFEFF4));
    m_tap->attach(this);
    connect(m_tap, &ui::TapRecognizer::tapped, this, [this] {
        if (m_touch)
            m_touch();
    });
}

ui::ImageView *ImageThumbView::chooseImage()
{
    if (!m_check) {
        m_check = new ui::ImageView(QRectF(width() - 31, 4, 31, 31), this);
        m_check->setImageNamed(QStringLiteral("imageChecked"));
        m_check->hide();
    }
    return m_check;
}

void ImageThumbView::setPath(const QString &path)
{
    if (path == m_path && (m_state == Shown || m_state == Loading))
        return;
    m_path = path;
    m_thumbnail = QImage();
    if (m_brokenLabel)
        m_brokenLabel->hide();
    m_state = Loading;
    m_requested = false;
    const QImage cached = ImageThumbnailLoader::instance()->cached(path, pixelSize());
    if (!cached.isNull()) {
        m_requested = true;
        apply(cached);
        return;
    }
    update(); // decoded when first drawn
}

QSize ImageThumbView::pixelSize() const
{
    // Decoded at the pixels the view covers on this screen.
    const qreal ratio = std::clamp(qApp ? qApp->devicePixelRatio() : 1.0, 1.0, 3.0);
    return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

void ImageThumbView::paintEvent(QPaintEvent *event)
{
    ui::View::paintEvent(event);
    if (!m_thumbnail.isNull()) {
        // Fills the view, keeps its proportions, loses the overflow equally on both sides.
        const QSizeF image = m_thumbnail.deviceIndependentSize();
        const qreal scale = std::max(width() / image.width(), height() / image.height());
        const QSizeF drawn = image * scale;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(
            QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn),
            m_thumbnail);
    }
    if (m_state == Loading && !m_requested)
        requestThumbnail();
}

void ImageThumbView::requestThumbnail()
{
    m_requested = true;
    const QString path = m_path;
    ImageThumbnailLoader::instance()->request(path, pixelSize(), this, [this, path](const QImage &thumbnail) {
        if (path == m_path) // the view was not given another photo meanwhile
            apply(thumbnail);
    });
}

void ImageThumbView::apply(const QImage &thumbnail)
{
    if (thumbnail.isNull()) {
        m_state = Broken;
        m_thumbnail = QImage();
        if (!m_brokenLabel) { // made only for a broken photo
            m_brokenLabel = new PQLabel(QRectF(QPointF(0, 0), size()), this);
            m_brokenLabel->setFont(ui::Fonts::system(12));
            m_brokenLabel->setTextColor(colorWithInt(0xFF999999));
            m_brokenLabel->setTextAlignment(Qt::AlignHCenter);
            m_brokenLabel->setText(QStringLiteral("无法显示"));
        }
        m_brokenLabel->show();
        m_brokenLabel->raise();
    } else {
        m_state = Shown;
        m_thumbnail = thumbnail;
        update();
    }
    if (m_check)
        m_check->raise();
    Q_EMIT loaded();
}
