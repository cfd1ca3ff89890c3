#pragma once

// What the base screens need of a listing-state list shown by the pager: its current page and
// a reload of a page.
class StateListScreen
{
public:
    virtual ~StateListScreen() = default;
    // The list's current page, from 1.
    virtual int pageIndex() const = 0;
    virtual void LoadDataList(int page, bool refresh) = 0;
};
