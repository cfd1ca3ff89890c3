#pragma once

namespace ui {

// Accessible interfaces for the phone views: a label reads as static text named by its text, a
// button as a button named by its title that a press clicks, a picture as a graphic, any other
// view as a plain client area. Qt would otherwise walk each view's class chain through its own
// table of widget names on every first show, to end with a nameless widget. Installed once, by
// the first phone window.
void installAccessibility();

} // namespace ui
