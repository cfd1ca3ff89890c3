#pragma once

#include <functional>

class QObject;
class QWidget;

namespace ui {

// Runs fn from the event loop once the window holding w has painted its next frame: work that
// fills a screen in afterwards (downloads, decodes) starts when the frame the dealer waits for is
// on screen instead of delaying it. When w is not shown (no frame comes), fn runs from the event
// loop at once. Dropped when guard is gone.
void afterNextPaint(QWidget *w, QObject *guard, std::function<void()> fn);

} // namespace ui
