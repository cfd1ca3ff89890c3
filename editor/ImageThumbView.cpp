#include "ImageThumbView.h"

#include "ImageThumbnailLoader.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapRecognizer.h"
#include "shell/common/Color16.h"
#include "shell/common/PQLabel.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

ImageThumbView::ImageThumbView(const QRectF &frame, QWidget *parent)
    : ui::View(frame, parent), m_image(new ui::ImageView(QRectF(QPointF(0, 0), frame.size()), this)),
      m_check(new ui::ImageView(QRectF(frame.width() - 31, 4, 31, 31), this)),
      m_brokenLabel(new PQLabel(QRectF(QPointF(0, 0), frame.size()), this)),
      m_tap(new ui::TapRecognizer(this))
{
    setBackgroundColor(colorWithInt(0xFFEFEFF4));
    m_image->setContentMode(ui::ImageView::AspectFill);
    m_check->setImageNamed(QStringLiteral("imageChecked"));
    m_check->hide();
    m_brokenLabel->setFont(ui::Fonts::system(12));
    m_brokenLabel->setTextColor(colorWithInt(0xFF999999));
    m_brokenLabel->setTextAlignment(Qt::AlignHCenter);
    m_brokenLabel->setText(QStringLiteral("无法显示"));
    m_brokenLabel->hide();
    m_tap->attach(this);
    connect(m_tap, &ui::TapRecognizer::tapped, this, [this] {
        if (m_touch)
            m_touch();
    });
}

void ImageThumbView::setPath(const QString &path)
{
    if (path == m_path && (m_state == Shown || m_state == Loading))
        return;
    m_path = path;
    m_image->setImage(QPixmap());
    m_brokenLabel->hide();
    m_state = Loading;
    // Decoded at the pixels the view covers on this screen.
    const qreal ratio = std::clamp(qApp ? qApp->devicePixelRatio() : 1.0, 1.0, 3.0);
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    ImageThumbnailLoader::instance()->request(path, pixels, this, [this, path](const QImage &thumbnail) {
        if (path == m_path) // the view was not given another photo meanwhile
            apply(thumbnail);
    });
}

void ImageThumbView::apply(const QImage &thumbnail)
{
    if (thumbnail.isNull()) {
        m_state = Broken;
        m_image->setImage(QPixmap());
        m_brokenLabel->show();
        m_brokenLabel->raise();
    } else {
        m_state = Shown;
        m_image->setImage(thumbnail);
    }
    m_check->raise();
    Q_EMIT loaded();
}
