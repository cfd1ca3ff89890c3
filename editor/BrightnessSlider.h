#pragma once

#include "ui/View.h"

// The photo editor's brightness slider, from -0.5 to 0.5: a 200-point track that runs along
// the landscape screen's width (the portrait window's height), with a pop-up that shows the
// value as a percentage while the finger is on it. Every change is reported as it happens.
class BrightnessSlider : public ui::View
{
    Q_OBJECT
public:
    static constexpr qreal Minimum = -0.5;
    static constexpr qreal Maximum = 0.5;
    static constexpr qreal Length = 200;
    static constexpr qreal TrackThickness = 10;

    explicit BrightnessSlider(const QRectF &frame, QWidget *parent = nullptr);

    qreal value() const { return m_value; }
    // Sets the value without reporting it.
    void setValue(qreal value);
    // The text of the pop-up: the value in percent.
    static QString percentText(qreal value);
    bool isPopUpShown() const { return m_pressed; }

Q_SIGNALS:
    void valueChanged(qreal value);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool paintsBackgroundFirst() const override { return false; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveTo(qreal y);

    qreal m_value = 0;
    bool m_pressed = false;
};
