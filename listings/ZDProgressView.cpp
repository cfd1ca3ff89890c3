/*
 * A two-layer progress bar. An unfilled layer and its label span the full width underneath. Above
 * them is a fill layer whose width follows the progress, and it holds a second label. Each label
 * takes the other layer's colour, so the text changes colour where the fill ends. Every change of
 * progress or size lays the layers out again.
 */
#include "ZDProgressView.h"

#include "ui/Label.h"

#include <QResizeEvent>

ZDProgressView::ZDProgressView(const QRectF &frame, QWidget *parent) : ui::View(frame, parent)
{
    m_twoView = new ui::View(this);
    m_twoLabel = new ui::Label(this);
    m_twoLabel->setTextAlignment(Qt::AlignCenter);
    m_oneView = new ui::View(this);
    // This label is a child of the fill layer, so it is clipped to the filled width even though
    // its geometry spans the whole bar.
    m_oneLabel = new ui::Label(m_oneView);
    m_oneLabel->setTextAlignment(Qt::AlignCenter);
    setCornerRadius(frame.height() / 2);
    setBorder(0, m_prsColor);
    setNoColor(m_noColor);
    setPrsColor(m_prsColor);
    layoutLayers();
}

void ZDProgressView::setProgress(double progress)
{
    // Progress is clamped to 0..1, so 1.4 fills the whole bar and -0.2 fills none of it.
    m_progress = qBound(0.0, progress, 1.0);
    layoutLayers();
}

void ZDProgressView::setText(const QString &text)
{
    m_text = text;
    m_oneLabel->setText(text);
    m_twoLabel->setText(text);
}

void ZDProgressView::setTextFont(const QFont &font)
{
    m_oneLabel->setFont(font);
    m_twoLabel->setFont(font);
}

void ZDProgressView::setNoColor(const QColor &color)
{
    m_noColor = color;
    m_twoView->setBackgroundColor(color);
    m_oneLabel->setTextColor(color);
}

void ZDProgressView::setPrsColor(const QColor &color)
{
    m_prsColor = color;
    m_oneView->setBackgroundColor(color);
    m_twoLabel->setTextColor(color);
    setBorder(0, color);
}

void ZDProgressView::setBorderWidth(int width)
{
    setBorder(width, m_prsColor);
}

qreal ZDProgressView::fillWidth() const
{
    return m_oneView->width();
}

void ZDProgressView::resizeEvent(QResizeEvent *event)
{
    ui::View::resizeEvent(event);
    layoutLayers();
}

void ZDProgressView::layoutLayers()
{
    const QRect full = rect();
    m_twoView->setGeometry(full);
    m_twoLabel->setGeometry(full);
    // The fill width is truncated to whole pixels: a progress of 0.37 on a 200-wide bar gives 74.
    m_oneView->setGeometry(0, 0, int(m_progress * width()), height());
    m_oneLabel->setGeometry(full);
}
