#pragma once

#include "ui/Label.h"

#include <QPointer>
#include <QVariant>

// A one-line label whose text, when wider than the label, scrolls from right to left for ever,
// crossing the label in 7.0 s (a marquee). Set the font and colour on the label itself.
class PaomaLabel : public ui::Label
{
    Q_OBJECT
public:
    static constexpr int CrossingMs = 7000;

    explicit PaomaLabel(const QRectF &frame, QWidget *parent = nullptr);

    // Shows the value as text (an empty or missing value shows nothing), moving it when it does
    // not fit.
    void setBtnText(const QVariant &value);
    void setBtnText(const QString &text) { setBtnText(QVariant(text)); }
    QString btnText() const { return m_btnText; }
    // The moving copy of the text (nullptr until a text first needed to move).
    ui::Label *textLabel() const { return m_textLabel; }
    bool isMoving() const;

private:
    void startCrossing();

    QPointer<ui::View> m_baseView;
    QPointer<ui::Label> m_textLabel;
    QString m_btnText;
    int m_width = 0;
    int m_textWidth = 0;
};
