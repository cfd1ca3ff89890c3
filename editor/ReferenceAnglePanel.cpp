/*
 * Paints the camera's reference-angle card turned a quarter clockwise and reports a touch that
 * ends on it as `touched`. The view is CardHeight wide and CardWidth tall, the card's sides
 * swapped, and fromCard maps card points into it so that the tab and the painting line up. The tab
 * starts hidden; SimpleCam shows it when it pushes the card up.
 */
#include "ReferenceAnglePanel.h"

#include "TurnedButton.h"
#include "ui/Fonts.h"
#include "ui/Images.h"
#include "ui/ViewTree.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

ReferenceAnglePanel::ReferenceAnglePanel(QWidget *parent)
    : ui::View(QRectF(0, 0, CardHeight, CardWidth), parent)
{
    // The tab: 30 × 60 points at (200, 130) of the card, turned with it.
    const QPointF centre = fromCard(QPointF(200 + 15, 130 + 30));
    m_tab = new TurnedButton(QRectF(centre.x() - 15, centre.y() - 30, 30, 60), this);
    m_tab->face()->setImage(QStringLiteral("you"));
    ui::setAlpha(m_tab, 0.8);
    m_tab->hide();
}

// Example: card origin (0, 0) lands at (320, 0), the view's top-right corner, and card point (0,
// 320) at (0, 0).
QPointF ReferenceAnglePanel::fromCard(const QPointF &card)
{
    // A quarter turn clockwise: the card's left edge lies along the view's top.
    return {CardHeight - card.y(), card.x()};
}

QStringList ReferenceAnglePanel::captions()
{
    return {QStringLiteral("1.左前方"), QStringLiteral("2.左后方"), QStringLiteral("3.侧面"),
            QStringLiteral("4.发动机舱"), QStringLiteral("5.内饰")};
}

void ReferenceAnglePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The translate and the rotate together put card point (u, v) at view (320 − v, u), the same
    // mapping as fromCard.
    p.translate(CardHeight, 0);
    p.rotate(90);
    // The fill covers only x 0 to 200 of the 230-point card, so the band from 200 to 230, where
    // the tab sits, stays bare.
    p.fillRect(QRectF(0, 0, 200, 320), QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.8f));
    p.setPen(Qt::white);
    p.setFont(ui::Fonts::system(17));
    p.drawText(QRectF(15, 8, 170, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("参考角度："));
    p.setFont(ui::Fonts::system(15));
    QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.drawText(QRectF(15, 28, 170, 54),
               QStringLiteral("Quenbar数据显示，按照如下角度拍摄，拍摄的照片出售率提高53%"), wrap);
    const QStringList texts = captions();
    // Picture i sits in column i % 2 (91 points apart) and row i / 2 (73 points apart), so the
    // fifth is alone in a third row at (15, 241).
    for (int i = 0; i < 5; ++i) {
        const qreal x = 15 + 91 * (i % 2);
        const QPixmap picture = ui::Images::named(QStringLiteral("tishi%1").arg(i + 1));
        p.drawPixmap(QRectF(x, 95 + 73 * (i / 2), 75, 50), picture, picture.rect());
        p.drawText(QRectF(x, 145 + 73 * (i / 2), 75, 18), Qt::AlignCenter, texts.at(i));
    }
}

void ReferenceAnglePanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ReferenceAnglePanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release still inside the panel counts, so sliding off the card before lifting drops
    // the touch.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT touched();
}
