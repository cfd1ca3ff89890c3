#pragma once

#include <memory>

class QWidget;
class WebView;

// The engine behind WebView::create(): one object for the process, installed at start-up
// (EngineWebView::install). With none installed, web views are the light FakeWebView, which
// loads nothing and keeps nothing (what unit tests drive).
class WebEngine
{
public:
    virtual ~WebEngine();

    // A view under `parent`.
    virtual WebView *createView(QWidget *parent) = 0;
    // The pages made from now on keep nothing of the pages before them (cookies, site storage,
    // cache, visited links): one dealer's web session never reaches the next (a sign-out).
    virtual void startNewSession() = 0;

    // Installs `engine` in place of the one before; nullptr: none.
    static void install(std::unique_ptr<WebEngine> engine);
    static WebEngine *installed();
};
