#pragma once

#include "ui/Button.h"

// A button turned a quarter clockwise as a whole: its face (title, images) is laid out at the
// unturned size and drawn turned, and its frame is the turned one, so a 68 × 32 button reads on
// a phone held sideways and takes touches where it is seen (32 × 68 on the portrait window).
class TurnedButton : public ui::Button
{
    Q_OBJECT
public:
    // `unturned` is the button's frame before the turn; it turns about that frame's centre.
    TurnedButton(const QRectF &unturned, QWidget *parent = nullptr);

    // The face to dress (title, colours, images); its size is the unturned one.
    ui::Button *face() const { return m_face; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::Button *m_face = nullptr;
};
