#pragma once

#include "ui/View.h"

#include <QPointer>

#include <functional>

namespace ui {
class Button;
}

// A bar of the photo editor, 320 points long and 53 thick, lying across the portrait window
// (so along a short edge of the landscape screen). Style 0 is the tool bar (paint, brightness,
// rotate, logo, delete), style 4 the confirm bar ("保存", "取消"). Its buttons are turned with
// ButtonRotate() so that they read on the landscape screen; the owner tells them apart by tag.
class EditImageToolBar : public ui::View
{
    Q_OBJECT
public:
    enum Style { ToolStyle = 0, ConfirmStyle = 4 };
    enum Tag { PaintTag = 1000, BrightnessTag, RotateTag, AddLabelTag, DeleteTag, SaveTag, CancelTag };
    static constexpr qreal Thickness = 53;

    EditImageToolBar(const QRectF &frame, int style, QWidget *parent = nullptr);

    void ButtonPressed(std::function<void(ui::Button *)> block) { m_buttonPressedBlock = std::move(block); }
    // Turns every button to `degrees` over 0.3 s.
    void ButtonRotate(qreal degrees);
    // The tool bar slides out past the landscape screen's right edge (the window's bottom) or
    // back in over 0.2 s; a bar of any other style ignores the call. The view stays shown.
    void setBarHidden(bool hidden);
    bool isBarHidden() const { return m_barHidden; }
    void saveButtonTitle(const QString &title);

    int BarStyle() const { return m_style; }
    ui::Button *button(int tag) const;

private:
    ui::Button *addButton(int tag, qreal offset);

    int m_style = ToolStyle;
    bool m_barHidden = false;
    std::function<void(ui::Button *)> m_buttonPressedBlock;
    QList<QPointer<ui::Button>> m_buttons;
};
