/*
 * Builds the paging footer's three buttons and routes each page choice to the delegate. A tap on a
 * turn button goes through turnPage, and a choice in the picker goes through
 * selectedTableViewIndex; both end in tellDelegate. setPageNumber must run first, because turnPage
 * and the picker both read the page and count it stores.
 */
#include "FooterPageView.h"

#include "Color16.h"
#include "KXPickerView.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ViewTree.h"

namespace {

// Both turn buttons share this look, with the selected state drawn like the highlighted one.
// setPageNumber selects a button at an end of the list, and turnPage ignores a selected button.
ui::Button *pageButton(const QRectF &frame, const QString &title, int tag, QWidget *parent)
{
    auto *b = new ui::Button(frame, parent);
    b->setTag(tag);
    b->setTitle(title);
    b->setTitleFont(ui::Fonts::system(15));
    b->setTitleColor(colorWithInt(0xFF4B6894), ui::Button::Normal);
    b->setTitleColor(colorWithInt(0xFFC4C4C4), ui::Button::Highlighted);
    b->setTitleColor(colorWithInt(0xFFC4C4C4), ui::Button::Selected);
    b->setBackgroundImage(QStringLiteral("pageButtonbg"), ui::Button::Normal);
    b->setBackgroundImage(QStringLiteral("pageButton_select"), ui::Button::Highlighted);
    b->setBackgroundImage(QStringLiteral("pageButton_select"), ui::Button::Selected);
    return b;
}

} // namespace

FooterPageView::FooterPageView() : ui::View(QRectF(0, 0, 320, 50))
{
    setObjectName(QStringLiteral("FooterPageView"));
    // The tags 1000 and 2000 are what turnPage reads to choose the direction.
    m_left = pageButton(QRectF(16, 7, 74, 36), QStringLiteral("上一页"), 1000, this);
    connect(m_left, &ui::Button::clicked, this, [this]() { turnPage(m_left); });
    m_number = new ui::Button(QRectF(123, 7, 74, 36), this);
    m_number->setTitleColor(colorWithInt(0xFF4B6894));
    m_number->setTitleFont(ui::Fonts::system(13));
    m_number->setBackgroundImage(QStringLiteral("pageButtonbg"));
    m_number->setImage(QStringLiteral("downarrows"));
    // The left inset of 50 pushes the arrow toward the right of the 74-point button, and the
    // title's right inset of 24 keeps the number clear of it.
    m_number->setImageEdgeInsets(QMarginsF(50, 0, 0, 0));
    m_number->setTitleEdgeInsets(QMarginsF(0, 0, 24, 0));
    connect(m_number, &ui::Button::clicked, this, [this]() { pageChange(); });
    m_right = pageButton(QRectF(230, 7, 74, 36), QStringLiteral("下一页"), 2000, this);
    connect(m_right, &ui::Button::clicked, this, [this]() { turnPage(m_right); });
}

FooterPageView::~FooterPageView()
{
    // The picker is added to another view, not to this footer, so it is deleted explicitly.
    if (m_pagePicker)
        m_pagePicker->deleteLater();
}

void FooterPageView::setDelegate(FooterPageViewDelegate *delegate)
{
    m_delegate = delegate;
    // A delegate that is a QObject gets a guard, and delegate() returns nullptr once that object
    // is destroyed. Any other delegate is returned as stored, with no check.
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
    m_delegateGuarded = m_delegateGuard != nullptr;
}

FooterPageViewDelegate *FooterPageView::delegate() const
{
    if (m_delegateGuarded && !m_delegateGuard)
        return nullptr;
    return m_delegate;
}

void FooterPageView::setPageNumber(int page, int allPage)
{
    // A list of 0 or 1 pages hides the footer.
    ui::setHidden(this, allPage < 2);
    m_pageNumber = page;
    m_allPageCount = allPage;
    m_number->setTitle(QString::number(page));
    // On page 1 of 1, both buttons are selected and neither turns.
    m_left->setSelected(page == 1);
    m_right->setSelected(page == allPage);
}

void FooterPageView::tellDelegate(int page)
{
    if (FooterPageViewDelegate *d = delegate())
        d->pageChangeTo(page);
}

void FooterPageView::turnPage(ui::Button *button)
{
    if (!button || button->isSelected())
        return;
    // For example, on page 3 of 5, "下一页" makes the page 4 and tells the delegate 4. The buttons'
    // selected states wait for the next setPageNumber.
    if (button->tag() == 1000)
        m_pageNumber -= 1;
    else if (button->tag() == 2000)
        m_pageNumber += 1;
    else
        return;
    tellDelegate(m_pageNumber);
}

void FooterPageView::pageChange()
{
    // Any earlier picker is removed and deleted, so the footer keeps at most one.
    if (m_pagePicker) {
        ui::removeFromSuperview(m_pagePicker);
        m_pagePicker->deleteLater();
    }
    auto *picker = new KXPickerView;
    m_pagePicker = picker;
    picker->setRowNum(m_allPageCount);
    picker->setTitle(QStringLiteral("选择页码"));
    // Wheel rows start at 0, so page 3 selects row 2.
    picker->setSelectedRow(m_pageNumber - 1);
    QPointer<FooterPageView> self(this);
    picker->chooseData([self](const QVariant &item) {
        if (self)
            self->selectedTableViewIndex(item.toString().toInt());
    });
    // The footer's grandparent holds the picker when there is one, otherwise its parent. With
    // neither, the picker is never added, and hidden(false) measures against the screen height.
    QWidget *holder = ui::superview(ui::superview(this));
    if (!holder)
        holder = ui::superview(this);
    if (holder)
        ui::addSubview(holder, picker);
    picker->hidden(false);
}

void FooterPageView::selectedTableViewIndex(int page)
{
    // The delegate may replace this footer (a new page arrives): touch only what is still there.
    QPointer<KXPickerView> picker = m_pagePicker;
    tellDelegate(page);
    // The sheet goes at once (the slide-out of "完成" is cut short).
    if (picker) {
        // Coming from "完成", the sheet is already sliding out, so this stop cuts that slide and
        // hidden(true) returns at once. The second stop cuts the slide that hidden starts when the
        // sheet was still shown.
        ui::Animation::stop(picker, "frame");
        picker->hidden(true);
        ui::Animation::stop(picker, "frame");
        ui::removeFromSuperview(picker);
    }
}

void FooterPageView::hiddenTableView()
{
    // The sheet leaves at once without being deleted, and m_pagePicker keeps it until the next
    // pageChange or the destructor.
    if (m_pagePicker) {
        m_pagePicker->hidden(true);
        ui::Animation::stop(m_pagePicker, "frame");
        ui::removeFromSuperview(m_pagePicker);
    }
}
