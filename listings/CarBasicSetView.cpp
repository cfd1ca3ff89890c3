/*
 * Builds a grid of chips from the detail record's configuration list, one chip per item, lit when
 * the item's status is 1, then sets its own height from the record's BasicSet count.
 */
#include "CarBasicSetView.h"

#include "screens/Color16.h"
#include "screens/PaomaLabel.h"
#include "ui/Fonts.h"

#include <QJsonArray>

CarBasicSetView::CarBasicSetView(const QRectF &frame, const CarMoreDeatilBeanPtr &carInfo, QWidget *parent)
    : ui::View(frame, parent), m_carInfo(carInfo)
{
    basicSetBarViewInit();
}

PaomaLabel *CarBasicSetView::makeChip(QWidget *parent, int index, const QString &text, bool on)
{
    // Four chips per row, 75 apart across and 36 down: index 5 lands in column 1, row 1, at (90,
    // 50).
    auto *chip = new PaomaLabel(QRectF(15 + 75 * (index % 4), 14 + 36 * (index / 4), 70, 28), parent);
    chip->setTextAlignment(Qt::AlignHCenter);
    chip->setFont(ui::Fonts::system(12));
    chip->setBtnText(text); // clears the background: the look comes after
    if (on) {
        chip->setBackgroundColor(colorWithInt(0xff396897));
        chip->setTextColor(Qt::white);
    } else {
        chip->setBackgroundColor(Qt::transparent);
        chip->setTextColor(colorWithInt(0xffa9a9a9));
        chip->setBorder(0.5, colorWithInt(0xffb5b5b5));
    }
    // The moving copy of a long name takes the chip's colour too.
    if (ui::Label *moving = chip->textLabel())
        moving->setTextColor(chip->textColor());
    return chip;
}

qreal CarBasicSetView::gridHeight(int n)
{
    // Traced: n=5 gives 36*1+56 = 92; n=4 gives 40*1+20 = 60; n=0 gives 20.
    return n % 4 != 0 ? 36 * (n / 4) + 56 : 40 * (n / 4) + 20;
}

void CarBasicSetView::basicSetBarViewInit()
{
    setBackgroundColor(Qt::transparent);
    if (!m_carInfo)
        return;
    const QList<BasicSetBeanPtr> items = m_carInfo->BasicSetOBJList();
    for (int i = 0; i < items.size(); ++i) {
        const BasicSetBeanPtr &item = items.at(i);
        m_chips.append(makeChip(this, i, item->CCName(), item->CCStatus().trimmed().toInt() == 1));
    }
    // The frame is set after the chips exist; heightFor keeps the given height when BasicSet is
    // empty.
    setFrame(QRectF(x(), y(), width(), heightFor(*m_carInfo, height())));
}

qreal CarBasicSetView::heightFor(const CarMoreDeatilBean &car, qreal given)
{
    const int n = int(car.BasicSet().toArray().size());
    return n > 0 ? gridHeight(n) : given;
}
