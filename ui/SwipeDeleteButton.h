#pragma once

#include "Button.h"

#include <QWidget>

namespace ui {

// The delete-style button a table row shows when swiped left: white title in 16 on red, at
// least 82 wide, 30 wider than its title.
class SwipeDeleteButton : public Button
{
    Q_OBJECT
public:
    static constexpr qreal MinWidth = 82;

    explicit SwipeDeleteButton(QWidget *parent = nullptr);

    // The width the button takes for its title.
    qreal preferredWidth() const;
};

// Covers a table while one of its rows shows the delete button: a press anywhere on it but the
// button (masked out by the table) asks for the button to go.
class SwipeShield : public QWidget
{
    Q_OBJECT
public:
    explicit SwipeShield(QWidget *parent = nullptr);

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace ui
