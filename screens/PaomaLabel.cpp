/*
 * A marquee. setBtnText measures the text: when it fits, the label shows it itself and any moving
 * copy is stopped and detached. Otherwise the label's own text is cleared, and a copy inside a
 * base view the label's size slides from the right edge until it has left on the left, then starts
 * again. The base view and the copy are made once and reused.
 */
#include "PaomaLabel.h"

#include "StringAdd.h"
#include "platform/TextMeasure.h"
#include "ui/Animation.h"
#include "ui/ViewTree.h"

#include <cmath>

PaomaLabel::PaomaLabel(const QRectF &frame, QWidget *parent) : ui::Label(frame, parent) { }

bool PaomaLabel::isMoving() const
{
    // After a text that fits, the base view is detached, so this is false.
    return m_baseView && m_baseView->parentWidget() == this && m_textLabel;
}

void PaomaLabel::setBtnText(const QVariant &value)
{
    QString text;
    // Invalid, null, empty-list and empty-map values count as empty. Strings are kept out of the
    // list test, so a string is judged only by being null or not.
    const bool empty = !value.isValid() || value.isNull() ||
                       (value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString &&
                        value.toList().isEmpty()) ||
                       (value.typeId() == QMetaType::QVariantMap && value.toMap().isEmpty());
    if (!empty)
        text = value.toString();
    // The label's own text is cleared first, so it never shows under the moving copy.
    setText(QString());
    m_btnText = text;
    const int W = width(), H = height();
    setBackgroundColor(Qt::transparent);
    // noZero makes even an empty text at least 1 wide.
    const QSizeF measured = noZero(TextMeasure::size(text, font(), QSizeF(TextMeasure::Unbounded, H)));
    const int tw = int(std::ceil(measured.width()));
    // Example: in a 100-wide label, an 80-wide text shows still and a 150-wide one moves.
    if (tw <= W) {
        if (m_textLabel)
            ui::Animation::stop(m_textLabel, "frame");
        if (m_baseView)
            ui::removeFromSuperview(m_baseView);
        setText(text);
        return;
    }
    if (!m_baseView) {
        m_baseView = new ui::View;
        // The base view takes no touches, so they reach the label.
        ui::setUserInteractionEnabled(m_baseView, false);
    }
    m_baseView->setGeometry(0, 0, W, H);
    ui::addSubview(this, m_baseView);
    if (!m_textLabel)
        m_textLabel = new ui::Label(m_baseView);
    m_textLabel->setFont(font());
    m_textLabel->setTextColor(textColor());
    m_textLabel->setText(text);
    // The copy starts just past the right edge.
    m_textLabel->setGeometry(W, 0, tw, H);
    m_textLabel->show();
    m_width = W;
    m_textWidth = tw;
    startCrossing();
}

void PaomaLabel::startCrossing()
{
    if (!m_textLabel)
        return;
    // Each crossing travels W + tw in a fixed 7000 ms. Example: W 100 and tw 150 give 250 px, so a
    // longer text moves faster.
    m_textLabel->move(m_width, 0);
    // The guard makes a callback that arrives after the label is gone do nothing.
    QPointer<PaomaLabel> self(this);
    ui::Animation::moveTo(m_textLabel, QRect(-m_textWidth, 0, m_textWidth, m_textLabel->height()), CrossingMs,
                          ui::Animation::Linear, [self](bool finished) {
                              // Each crossing starts again at the right edge.
                              if (finished && self)
                                  self->startCrossing();
                          });
}
