#pragma once

#include <QAbstractButton>

namespace ui {

// An on/off switch, 51 × 31 points; a tap flips it and emits valueChanged.
class Switch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return isChecked(); }
    void setOnTintColor(const QColor &color);

Q_SIGNALS:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_onTint = QColor(0xFF4CD964);
};

} // namespace ui
