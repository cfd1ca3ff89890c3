/*
 * Builds a lead list: kind 1 gets the public controller, any other kind the personal one with its
 * type set to 0.
 */
#include "LeadEntries.h"

#include "SJTableViewController.h"

namespace LeadEntries {

ui::ViewController *leadList(int shangjiType)
{
    SJTableViewController *list = nullptr;
    if (shangjiType == 1)
        list = new SJPublicTVController;
    else
        list = new SJPersonalTVController;
    list->setShangjiType(shangjiType == 1 ? 1 : 0);
    return list;
}

} // namespace LeadEntries
