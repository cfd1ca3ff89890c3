#pragma once

namespace ui {
class ViewController;
}

// What the base screens need of the listing-state pager: the pager screen (second on the
// signed-in stack while a list or a listing detail is open) implements this, so a screen can
// switch it to a state's tab after changing a listing.
class StatePager
{
public:
    virtual ~StatePager() = default;
    // Shows tab 0..5 and tells its list it will appear.
    virtual void setSelectedIndex(int index) = 0;
    virtual ui::ViewController *selectedViewController() const = 0;
};
