/*
 * Shows the logo styles as a strip of tappable tiles and reports which tile the dealer taps. The
 * constructor builds one LogoTile per style (0, 1 and 2), stacked down the portrait window and
 * sized by tileWidth, and records the strip's length. Each tile paints itself turned a quarter
 * clockwise so it reads on the landscape screen. A release inside a tile calls tileTapped on the
 * owning LogoView, which passes the tile to the block set through LogoSelected.
 */
#include "LogoView.h"

#include "PhotoOperations.h"
#include "ui/Button.h"
#include "ui/Images.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// One tile, laid along the portrait window's height and drawn a quarter turn clockwise.
class LogoTile : public ui::View
{
public:
    LogoTile(const QRectF &frame, int style, QWidget *parent) : ui::View(frame, parent), m_style(style) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Shifting by the width and then turning 90 degrees maps the tile's landscape rectangle
        // (height by width) onto the portrait widget.
        p.translate(width(), 0);
        p.rotate(90);
        const QRectF tile(0, 0, height(), width()); // as seen on the landscape screen
        ui::drawStretched(p, tile, ui::Images::named(QStringLiteral("logo_bg")), QMarginsF(10, 10, 10, 10));
        const QPixmap art = ui::Images::named(PhotoOperations::plainLogoName(m_style));
        // At 1 / 2.5 of its size, artwork 100 points wide draws 40 wide, centred on the stretched
        // backing.
        const QSizeF size = QSizeF(ui::Images::pointSize(art)) / 2.5;
        p.drawPixmap(QRectF(tile.center() - QPointF(size.width() / 2, size.height() / 2), size), art,
                     art.rect());
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts only when the release is still inside the tile. The cast holds because
        // every tile is created with the LogoView as its parent.
        if (rect().contains(event->position().toPoint()))
            static_cast<LogoView *>(parentWidget())->tileTapped(this);
    }

private:
    int m_style;
};
} // namespace

qreal LogoView::tileWidth(qreal artworkWidth)
{
    // The artwork at 1 / 2.5 plus 10 points of margin, but never narrower than the backing image.
    // For example, artwork 100 wide gives 50, unless "logo_bg" is wider.
    return std::max(artworkWidth / 2.5 + 10, qreal(ui::Images::pointSize(QStringLiteral("logo_bg")).width()));
}

LogoView::LogoView(QWidget *parent) : ui::View(parent)
{
    qreal along = 0;
    for (int style = 0; style < 3; ++style) {
        const qreal w = tileWidth(ui::Images::pointSize(PhotoOperations::plainLogoName(style)).width());
        auto *tile = new LogoTile(QRectF(0, along, Height, w), style, this);
        tile->setTag(TileTag + style);
        m_tiles.append(tile);
        // Every tile, including the last, is followed by a 5-point gap, so the length is the sum
        // of the tile widths plus 15.
        along += w + 5;
    }
    m_length = along;
    resize(int(Height), int(std::ceil(m_length)));
}

QList<ui::View *> LogoView::tiles() const
{
    QList<ui::View *> list;
    // The QPointer list skips tiles that have already been destroyed.
    for (const auto &t : m_tiles)
        if (t)
            list << t;
    return list;
}

void LogoView::tileTapped(ui::View *tile)
{
    if (m_logoSelectedBlock)
        m_logoSelectedBlock(tile);
}
