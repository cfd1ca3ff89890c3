/*
 * Builds and lays out a bottom sheet of buttons on top of ButtonOverlay. The constructor fixes the
 * button order and puts each button into one of two rounded groups. layoutSheet places both groups
 * against the bottom edge each time the overlay lays out its content. A press reaches clickButton
 * with the button's index in m_buttonTitles.
 */
#include "ActionSheet.h"

#include "Button.h"
#include "Fonts.h"
#include "Label.h"

namespace ui {

namespace {
constexpr int Margin = 8;
constexpr int ButtonHeight = 44;
} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
                         QWidget *parent)
    : ButtonOverlay(title, parent)
{
    // Indices follow append order. With destructive "Delete", others {"Share"} and cancel
    // "Cancel", Delete is 0, Share 1 and Cancel 2, so m_cancelIndex takes the size before the
    // cancel title goes in.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_buttonTitles.append(destructiveButtonTitle);
    }
    m_buttonTitles.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_buttonTitles.size());
        m_buttonTitles.append(cancelButtonTitle);
    }
    setBackgroundColor(QColor(0, 0, 0, 102));
    m_group = new View(this);
    m_group->setBackgroundColor(QColor(250, 250, 250, 245));
    m_group->setCornerRadius(5);
    m_cancelGroup = new View(this);
    m_cancelGroup->setBackgroundColor(QColor(250, 250, 250, 245));
    m_cancelGroup->setCornerRadius(5);
    if (!title.isEmpty()) {
        auto *l = new Label(m_group);
        l->setFont(Fonts::system(13));
        l->setTextColor(QColor(0xFF8F8F8F));
        l->setTextAlignment(Qt::AlignHCenter);
        l->setNumberOfLines(2);
        l->setText(title);
        m_titleLabel = l;
    }
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        // Only the cancel button sits in the separate lower group; the rest share m_group with the
        // title.
        auto *b = new Button(i == m_cancelIndex ? m_cancelGroup : m_group);
        b->setTitle(m_buttonTitles[i]);
        b->setTitleColor(i == m_destructiveIndex ? QColor(0xFFFF3B30) : QColor(0xFF007AFF));
        b->setTitleColor(QColor(0x80007AFF), Button::Highlighted);
        b->setTitleFont(i == m_cancelIndex ? Fonts::boldSystem(20) : Fonts::system(20));
        connect(b, &Button::clicked, this, [this, i]() { clickButton(i); });
        m_buttons.append(b);
    }
    m_cancelGroup->setVisible(m_cancelIndex >= 0);
}

void ActionSheet::layoutSheet()
{
    const int w = width() - 2 * Margin;
    // Separators are rebuilt on every layout; without deleting the old ones they would pile up
    // with each resize.
    for (View *l : std::as_const(m_lines))
        delete l;
    m_lines.clear();
    int y = 0;
    if (m_titleLabel) {
        m_titleLabel->setGeometry(10, 0, w - 20, 44);
        y = 44;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == m_cancelIndex)
            continue;
        // A separator goes above each button that has something above it, so without a title the
        // first button gets none.
        if (y > 0) {
            auto *line = new View(QRectF(0, y, w, 0.5), m_group);
            line->setBackgroundColor(QColor(0xFFC8C7CC));
            m_lines.append(line);
        }
        m_buttons[i]->setGeometry(0, y, w, ButtonHeight);
        y += ButtonHeight;
    }
    const int cancelH = m_cancelIndex >= 0 ? ButtonHeight + Margin : 0;
    const int bottom = height() - Margin;
    m_cancelGroup->setGeometry(Margin, bottom - ButtonHeight, w, ButtonHeight);
    if (m_cancelIndex >= 0)
        m_buttons[m_cancelIndex]->setGeometry(0, 0, w, ButtonHeight);
    // The main group ends one margin above the cancel group. With a title, two other buttons and a
    // cancel button, y is 132 and the group starts 8 + 52 + 132 above the bottom edge. It hides
    // when it holds nothing.
    m_group->setGeometry(Margin, bottom - cancelH - y, w, y);
    m_group->setVisible(y > 0);
}

void ActionSheet::showInView(QWidget *view, std::function<void(int)> completion)
{
    setOwner(view);
    showOverlay(std::move(completion));
}

} // namespace ui
