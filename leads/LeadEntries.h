#pragma once

namespace ui {
class ViewController;
}

// The lead lists as the home screen's lead entries open them (HomeEntries::leadList, filled at
// the application's start-up).
namespace LeadEntries {
// A new lead list of the kind: 0 "我的商机" (the dealership's own leads), 1 "公共商机".
ui::ViewController *leadList(int shangjiType);
} // namespace LeadEntries
