#pragma once

#include "ui/View.h"

#include <QList>
#include <QPointer>

#include <functional>

// The logo style chooser of the photo editor: one tile per style on the "logo_bg" backing, in
// style order along the landscape screen's width, each showing its plain artwork at 1 / 2.5 of
// its size; tiles are tagged 10000 + style. Drawn turned to read on the landscape screen.
class LogoView : public ui::View
{
    Q_OBJECT
public:
    static constexpr int TileTag = 10000;
    static constexpr qreal Height = 70;

    explicit LogoView(QWidget *parent = nullptr);

    void LogoSelected(std::function<void(ui::View *tile)> block) { m_logoSelectedBlock = std::move(block); }
    // The chooser's length along the landscape screen's width (tiles and their gaps).
    qreal length() const { return m_length; }
    QList<ui::View *> tiles() const;
    // A tile's width (along the landscape width) for a plain artwork `w` points wide.
    static qreal tileWidth(qreal artworkWidth);
    // A tap on a tile.
    void tileTapped(ui::View *tile);

private:
    std::function<void(ui::View *)> m_logoSelectedBlock;
    QList<QPointer<ui::View>> m_tiles;
    qreal m_length = 0;
};
