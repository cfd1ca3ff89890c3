#pragma once

#include "ui/View.h"

#include <QPointer>

class TurnedButton;

// The camera's reference-angle panel: a card of 230 × 320 points turned a quarter clockwise
// over the top of the portrait window, so it reads with the phone held sideways: "参考角度：",
// why these angles sell, and the five angles with their pictures "tishi1" to "tishi5". Its tab
// ("you") sits on the card's outer edge and stays in sight when the card is pushed up.
class ReferenceAnglePanel : public ui::View
{
    Q_OBJECT
public:
    static constexpr qreal CardWidth = 230;
    static constexpr qreal CardHeight = 320;

    explicit ReferenceAnglePanel(QWidget *parent = nullptr);

    TurnedButton *tishiButton() const { return m_tab; }
    // The captions under the five pictures.
    static QStringList captions();
    // Where point (u, v) of the card lies in the view.
    static QPointF fromCard(const QPointF &card);

Q_SIGNALS:
    // A touch that ended on the card (not on its tab).
    void touched();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool paintsBackgroundFirst() const override { return false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<TurnedButton> m_tab;
};
