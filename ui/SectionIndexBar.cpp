/*
 * Lays its titles out as equal entries centred in its height. entryAt uses the same layout as
 * paintEvent to turn a press or move at some height into an entry index.
 */
#include "SectionIndexBar.h"

#include "Fonts.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ui {

SectionIndexBar::SectionIndexBar(QWidget *parent) : QWidget(parent)
{
    // Drags that start here move the index, not the table under it.
    setProperty("_ui_handlesDrag", true);
}

void SectionIndexBar::setTitles(const QStringList &titles)
{
    m_titles = titles;
    update();
}

void SectionIndexBar::setColor(const QColor &color)
{
    m_color = color;
    update();
}

qreal SectionIndexBar::entryHeight() const
{
    // Entries are 16 high unless they do not fit; for example, 30 titles in a 400-high bar get
    // about 13.3 each. The max with 1 avoids dividing by zero when there are no titles.
    return qMin<qreal>(16, height() / qMax<qsizetype>(1, m_titles.size()));
}

int SectionIndexBar::entryAt(qreal y) const
{
    if (m_titles.isEmpty())
        return -1;
    const qreal step = entryHeight();
    const qreal top = (height() - step * m_titles.size()) / 2;
    // Heights above or below the column clamp to the first or last entry.
    const int i = int(std::floor((y - top) / step));
    return qBound(0, i, int(m_titles.size()) - 1);
}

void SectionIndexBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(Fonts::boldSystem(11));
    p.setPen(m_color);
    const qreal step = entryHeight();
    qreal y = (height() - step * m_titles.size()) / 2;
    for (const QString &t : std::as_const(m_titles)) {
        p.drawText(QRectF(0, y, width(), step), Qt::AlignCenter, t);
        y += step;
    }
}

void SectionIndexBar::mousePressEvent(QMouseEvent *e)
{
    Q_EMIT entryTouched(entryAt(e->position().y()));
    e->accept();
}

void SectionIndexBar::mouseMoveEvent(QMouseEvent *e)
{
    // Reports the entry under the pointer on every move, so it repeats the same index while the
    // pointer stays within one entry.
    Q_EMIT entryTouched(entryAt(e->position().y()));
    e->accept();
}

} // namespace ui
