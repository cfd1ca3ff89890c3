/*
 * Implements the table row: the constructor makes a content view filling the cell, and the style's
 * labels and image are created inside it on first use. layoutSubviews positions them by style on
 * every resize. paintEvent draws the background, the selection shading, the accessory glyph and
 * the bottom separator. A left press highlights the cell only when its table allows it, and a
 * release inside a highlighted cell reports the tap through the table's cellTapped.
 */
#include "TableViewCell.h"

#include "Fonts.h"
#include "ImageView.h"
#include "Label.h"
#include "TableView.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : View(parent), m_style(style), m_reuseIdentifier(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
    resize(320, 44);
    m_content = new View(this);
    // The content view starts at the cell's size; resizeEvent keeps it in step afterwards.
    m_content->setGeometry(rect());
}

Label *TableViewCell::textLabel()
{
    if (!m_text) {
        m_text = new Label(m_content);
        m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_text->setFont(Fonts::system(m_style == Value2 ? 12 : (m_style == Value1 ? 17 : 18)));
        if (m_style == Value2) {
            m_text->setTextColor(QColor(0xFF007AFF));
            m_text->setTextAlignment(Qt::AlignRight);
        }
        // Lays out again so a label created after the last resize still gets a frame.
        layoutSubviews();
    }
    return m_text;
}

Label *TableViewCell::detailTextLabel()
{
    // Default has no detail label, so callers must handle nullptr.
    if (m_style == Default)
        return nullptr;
    if (!m_detail) {
        m_detail = new Label(m_content);
        m_detail->setAttribute(Qt::WA_TransparentForMouseEvents);
        switch (m_style) {
        case Value1:
            m_detail->setFont(Fonts::system(17));
            m_detail->setTextColor(QColor(0xFF8E8E93));
            m_detail->setTextAlignment(Qt::AlignRight);
            break;
        case Value2:
            m_detail->setFont(Fonts::system(15));
            break;
        case Subtitle:
            m_detail->setFont(Fonts::system(12));
            break;
        case Default:
            break;
        }
        layoutSubviews();
    }
    return m_detail;
}

ImageView *TableViewCell::imageView()
{
    if (!m_image) {
        m_image = new ImageView(m_content);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_image->setContentMode(ImageView::Center);
        layoutSubviews();
    }
    return m_image;
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessory = type;
    layoutSubviews();
    update();
}

void TableViewCell::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void TableViewCell::setSeparator(bool visible, const QColor &color, qreal insetLeft)
{
    m_separator = visible;
    m_separatorColor = color;
    m_separatorInset = insetLeft;
    update();
}

TableView *TableViewCell::tableView() const
{
    // Searches every ancestor, not just the parent, and gives nullptr when the cell is outside any
    // table.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *t = qobject_cast<TableView *>(p))
            return t;
    return nullptr;
}

void TableViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    // Only selection, highlight and the content position are reset; labels, image and accessory
    // keep their last values.
    m_content->move(0, 0);
    Q_EMIT reused();
}

void TableViewCell::resizeEvent(QResizeEvent *)
{
    m_content->resize(size());
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    const int w = width(), h = height();
    // An accessory reserves 33 px at the right edge for the glyph drawn in paintEvent.
    const int accessory = m_accessory == AccessoryNone ? 0 : 33;
    int x = 15;
    if (m_image && m_image->hasImage()) {
        const QSize s = m_image->imagePointSize();
        m_image->setGeometry(15, (h - s.height()) / 2, s.width(), s.height());
        x = 15 + s.width() + 15;
    } else if (m_image) {
        // An image view with no image gets zero width, so the labels still start at x = 15.
        m_image->setGeometry(15, 0, 0, h);
    }
    // Example: width 320, no image, no accessory gives x = 15 and right = 305, so a Default text
    // label is 290 wide.
    const int right = w - 15 - accessory;
    switch (m_style) {
    case Default:
        if (m_text)
            m_text->setGeometry(x, 0, qMax(0, right - x), h);
        break;
    case Value1:
        if (m_text)
            m_text->setGeometry(x, 0, qMax(0, (right - x) * 2 / 3), h);
        if (m_detail)
            m_detail->setGeometry(x + (right - x) / 3, 0, qMax(0, (right - x) * 2 / 3), h);
        break;
    case Value2:
        if (m_text)
            m_text->setGeometry(x, 0, 70, h);
        if (m_detail)
            m_detail->setGeometry(x + 76, 0, qMax(0, right - x - 76), h);
        break;
    case Subtitle: {
        const bool hasDetail = m_detail && !m_detail->text().isEmpty();
        if (m_text)
            m_text->setGeometry(x, hasDetail ? h / 2 - 22 : 0, qMax(0, right - x), hasDetail ? 24 : h);
        if (m_detail)
            m_detail->setGeometry(x, h / 2 + 2, qMax(0, right - x), 16);
        break;
    }
    }
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    // Selected and highlighted share one shade, and SelectionNone suppresses both.
    if ((m_selected || m_highlighted) && m_selectionStyle != SelectionNone)
        p.fillRect(rect(), QColor(0xFFD9D9D9));
    if (m_accessory == DisclosureIndicator) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFFC7C7CC), 2));
        const qreal cx = width() - 20, cy = height() / 2.0;
        p.drawPolyline(QPolygonF({QPointF(cx - 4, cy - 7), QPointF(cx + 3, cy), QPointF(cx - 4, cy + 7)}));
    } else if (m_accessory == Checkmark) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFF007AFF), 2));
        const qreal cx = width() - 24, cy = height() / 2.0;
        p.drawPolyline(QPolygonF({QPointF(cx - 6, cy), QPointF(cx - 1, cy + 5), QPointF(cx + 8, cy - 6)}));
    }
    if (m_separator)
        p.fillRect(QRectF(m_separatorInset, height() - 0.5, width() - m_separatorInset, 0.5),
                   m_separatorColor.isValid() ? m_separatorColor : QColor(0xFFC8C7CC));
}

void TableViewCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Ignoring non-left buttons lets the event propagate to the parent widgets.
        event->ignore();
        return;
    }
    TableView *table = tableView();
    // No highlight while a delete confirmation shows; since release reports only highlighted
    // cells, such a tap never reaches cellTapped.
    if (table && table->allowsSelection() && !table->isShowingDeleteConfirmation())
        setHighlighted(true);
    event->accept();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the cell cancels the tap but still clears the highlight.
    const bool inside = rect().contains(event->position().toPoint());
    const bool wasHighlighted = m_highlighted;
    setHighlighted(false);
    if (inside && wasHighlighted)
        if (TableView *table = tableView())
            table->cellTapped(this);
    event->accept();
}

} // namespace ui
