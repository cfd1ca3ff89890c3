/*
 * Builds and lays out a centred alert box on top of ButtonOverlay. The constructor cuts the title
 * and message to their limits and fixes the button order. build creates the labels and buttons
 * once. layoutBox sizes everything from measured text each time the overlay lays out its content.
 * A press reaches clickButton with the button's index.
 */
#include "AlertView.h"

#include "Button.h"
#include "Fonts.h"
#include "Label.h"
#include "platform/TextMeasure.h"

#include <cmath>

namespace ui {

namespace {
constexpr int BoxWidth = 270;
constexpr int ButtonHeight = 44;
} // namespace

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
                     const QStringList &otherButtonTitles, QWidget *parent)
    : ButtonOverlay(TextMeasure::cut(title, MaxTitleLength), parent),
      m_message(TextMeasure::cut(message, MaxMessageLength))
{
    // The cancel title takes index 0, so with a cancel button and two others those others are 1
    // and 2.
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = 0;
        m_buttonTitles.append(cancelButtonTitle);
    }
    m_buttonTitles.append(otherButtonTitles);
    setBackgroundColor(QColor(0, 0, 0, 102));
    build();
}

void AlertView::build()
{
    m_box = new View(this);
    m_box->setBackgroundColor(QColor(248, 248, 248, 250));
    m_box->setCornerRadius(7);
    m_titleLabel = new Label(m_box);
    m_titleLabel->setFont(Fonts::boldSystem(17));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(m_title);
    m_messageLabel = new Label(m_box);
    m_messageLabel->setFont(Fonts::system(14));
    m_messageLabel->setTextAlignment(Qt::AlignHCenter);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setText(m_message);
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *b = new Button(m_box);
        b->setTitle(m_buttonTitles[i]);
        b->setTitleColor(QColor(0xFF007AFF));
        b->setTitleColor(QColor(0x80007AFF), Button::Highlighted);
        b->setTitleFont(i == m_cancelIndex ? Fonts::boldSystem(17) : Fonts::system(17));
        connect(b, &Button::clicked, this, [this, i]() { clickButton(i); });
        m_buttons.append(b);
    }
}

void AlertView::layoutBox()
{
    // Text is inset 16 on each side, leaving 238 of the 270-wide box.
    const qreal textWidth = BoxWidth - 32;
    int y = 20;
    if (!m_title.isEmpty()) {
        const QSizeF s =
            TextMeasure::size(m_title, m_titleLabel->font(), QSizeF(textWidth, TextMeasure::Unbounded));
        m_titleLabel->setGeometry(16, y, int(textWidth), int(std::ceil(s.height())));
        // The measured height is rounded up before use, and 6 points part the title from whatever
        // follows.
        y += int(std::ceil(s.height())) + 6;
    } else {
        m_titleLabel->hide();
    }
    if (!m_message.isEmpty()) {
        const QSizeF s =
            TextMeasure::size(m_message, m_messageLabel->font(), QSizeF(textWidth, TextMeasure::Unbounded));
        // The message is capped at the overlay's height less 200. In a 568-high overlay it gets at
        // most 368, however long its text measures.
        const int h = qMin(int(std::ceil(s.height())), height() - 200);
        m_messageLabel->setGeometry(16, y, int(textWidth), h);
        y += h;
    } else {
        m_messageLabel->hide();
    }
    y += 20;
    // Separators are rebuilt on every layout; without deleting the old ones they would pile up
    // with each resize.
    for (View *l : std::as_const(m_lines))
        delete l;
    m_lines.clear();
    auto line = [this](int x, int ly, int w, int h) {
        auto *v = new View(QRectF(x, ly, w, h), m_box);
        v->setBackgroundColor(QColor(0xFFC8C7CC));
        m_lines.append(v);
    };
    const int n = int(m_buttons.size());
    const auto fitsHalf = [](const Button *b) {
        return TextMeasure::lineWidth(b->title(), b->titleFont()) <= BoxWidth / 2 - 16;
    };
    // Buttons stand side by side only when there are exactly two and each title measures at most
    // 119 (270 / 2 − 16). Otherwise every button takes a full-width row.
    if (n == 2 && fitsHalf(m_buttons[0]) && fitsHalf(m_buttons[1])) {
        // Side by side, the cancel button at the left.
        line(0, y, BoxWidth, 1);
        m_buttons[0]->setGeometry(0, y, BoxWidth / 2, ButtonHeight);
        m_buttons[1]->setGeometry(BoxWidth / 2, y, BoxWidth / 2, ButtonHeight);
        line(BoxWidth / 2, y, 1, ButtonHeight);
        y += ButtonHeight;
    } else {
        // Stacked, the cancel button last.
        QList<int> order;
        // With the cancel button at 0 and the others at 1 and 2, the rows go 1, 2, 0.
        for (int i = 0; i < n; ++i)
            if (i != m_cancelIndex)
                order.append(i);
        if (m_cancelIndex >= 0)
            order.append(m_cancelIndex);
        for (int i : order) {
            line(0, y, BoxWidth, 1);
            m_buttons[i]->setGeometry(0, y, BoxWidth, ButtonHeight);
            y += ButtonHeight;
        }
    }
    // Separators are created after the buttons in the same box, so raising the buttons keeps them
    // painted above the lines.
    for (Button *b : std::as_const(m_buttons))
        b->raise();
    // A 21-high title and a 36-high message give 20 + 21 + 6 + 36 + 20 = 103. Two side-by-side
    // buttons then make the box 147 high, centred in the overlay.
    m_box->setGeometry((width() - BoxWidth) / 2, (height() - y) / 2, BoxWidth, y);
}

void AlertView::show(std::function<void(int)> completion)
{
    showOverlay(std::move(completion));
}

void AlertView::show(QWidget *owner, std::function<void(int)> completion)
{
    setOwner(owner);
    showOverlay(std::move(completion));
}

void AlertView::showInView(QWidget *view, std::function<void(int)> completion)
{
    // Unlike the two show overloads, this places the alert within view itself through
    // showOverlayIn.
    showOverlayIn(view, std::move(completion));
}

} // namespace ui
