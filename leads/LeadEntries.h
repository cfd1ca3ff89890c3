#pragma once

#include <functional>

namespace ui {
class ViewController;
}

// Hooks the lead lists into the home screen's lead entries without the shell knowing this
// area: main() hands over the entry to fill (HomeEntries::leadList).
namespace LeadEntries {
using LeadListFactory = std::function<ui::ViewController *(int shangjiType)>;

// A new lead list of the kind: 0 "我的商机" (the dealership's own leads), 1 "公共商机".
ui::ViewController *leadList(int shangjiType);
// Fills the entry with leadList.
void install(LeadListFactory &entry);
} // namespace LeadEntries
