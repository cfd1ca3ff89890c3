/*
 * Places an icon at the left of a one-line text. The icon is scaled to the view's height, and the
 * text label starts where the icon ends. setText and setImage both re-apply the stored alignment,
 * so with alignment 2 the pair is pushed against the right edge again after every change.
 */
#include "PQIconLabel.h"

#include "PQLabel.h"
#include "ui/ImageView.h"
#include "ui/Images.h"

#include <cmath>

PQIconLabel::PQIconLabel(const QRectF &frame, QWidget *parent) : ui::View(frame, parent)
{
    m_textLabel = new PQLabel(QRectF(rect()), this);
    m_imageView = new ui::ImageView(this);
    // The icon starts zero wide at full height, so the text sits at x 0 until an image is set.
    m_imageView->setGeometry(0, 0, 0, height());
}

void PQIconLabel::setText(const QString &text)
{
    m_text = text;
    m_textLabel->setTextByAutoWidth(text);
    setTextAlignment(m_alignment);
}

void PQIconLabel::setImage(const QString &name)
{
    setImage(ui::Images::named(name));
}

void PQIconLabel::setImage(const QPixmap &image)
{
    m_image = image;
    m_imageView->setImage(image);
    layoutIcon();
    setTextAlignment(m_alignment);
}

void PQIconLabel::layoutIcon()
{
    const QSize s = ui::Images::pointSize(m_image);
    const int h = height();
    // The width keeps the image's aspect at the view's height: a 20×10 point image in a 30-high
    // view becomes 60 wide. An image with no height gets width 0.
    const int w = s.height() > 0 ? int(std::round(qreal(s.width()) * h / s.height())) : 0;
    m_imageView->setGeometry(0, 0, w, h);
    m_textLabel->move(w, m_textLabel->y());
}

void PQIconLabel::setTextAlignment(int alignment)
{
    m_alignment = alignment;
    if (alignment != 2)
        return;
    // Only alignment 2 moves anything; any other value leaves the positions that layoutIcon and
    // the text's width gave.
    m_textLabel->move(width() - m_textLabel->width(), m_textLabel->y());
    m_imageView->move(m_textLabel->x() - m_imageView->width(), m_imageView->y());
}
