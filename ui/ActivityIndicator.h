#pragma once

#include "Scheduler.h"
#include "View.h"

namespace ui {

// The spinner: twelve spokes turning while it animates. White large (37 points), white (20) and
// gray (20) styles; hidden while stopped when hidesWhenStopped (the default).
class ActivityIndicator : public View
{
    Q_OBJECT
public:
    enum Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = White, QWidget *parent = nullptr);
    ~ActivityIndicator() override;

    void setStyle(Style style);
    Style style() const { return m_style; }
    void setColor(const QColor &color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    void setHidesWhenStopped(bool hides);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    int step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_color;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    Scheduler::Id m_timer = 0;
};

} // namespace ui
