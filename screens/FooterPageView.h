#pragma once

#include "ui/View.h"

#include <QPointer>

#include "KXPickerView.h"

namespace ui {
class Button;
}

// Told which page a paged list is to show next.
class FooterPageViewDelegate
{
public:
    virtual ~FooterPageViewDelegate() = default;
    virtual void pageChangeTo(int page) = 0;
};

// The 320 × 50 paging footer under a paged table: "上一页" (tag 1000), the page number with a
// drop-down arrow (a tap opens a page picker), "下一页" (tag 2000). A list makes a new one after
// every page load, sets itself as delegate and installs it as the table's footer view.
class FooterPageView : public ui::View
{
    Q_OBJECT
public:
    FooterPageView();
    ~FooterPageView() override;

    void setPageNumber(int page, int allPage);
    int pageNumber() const { return m_pageNumber; }
    int allPageCount() const { return m_allPageCount; }

    // The delegate is not owned; nullptr tells nobody.
    void setDelegate(FooterPageViewDelegate *delegate);
    FooterPageViewDelegate *delegate() const;

    ui::Button *leftPageButton() const { return m_left; }
    ui::Button *rightPageButton() const { return m_right; }
    ui::Button *pageNumberButton() const { return m_number; }
    KXPickerView *pagePickerView() const { return m_pagePicker; }

    // "上一页" / "下一页" pressed (a selected button does nothing).
    void turnPage(ui::Button *button);
    // The page number pressed: opens "选择页码" in the view that holds the table.
    void pageChange();
    // The page picker's choice.
    void selectedTableViewIndex(int page);
    void hiddenTableView();

private:
    void tellDelegate(int page);

    int m_pageNumber = 0;
    int m_allPageCount = 0;
    FooterPageViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateGuarded = false;
    ui::Button *m_right = nullptr;
    ui::Button *m_left = nullptr;
    ui::Button *m_number = nullptr;
    QPointer<KXPickerView> m_pagePicker;
};
