#pragma once

#include "WebView.h"

#include <QPointer>

namespace WebEngineModule {
class View;
}

// The web view over the web engine module (morvaline_webengine.so, built beside the
// application; its entry points in WebEngineEntryPoints.h). The module is loaded on the first web
// view, not at start-up. Navigation requests of the page pass through WebView::shouldStartLoad.
//
// A page's alert() and confirm() show as the application's alert over the page only, so that the
// navigation bar ("返回") stays in reach; one at a time in the whole application (a page that asks
// while another's dialog is up is refused). From its second dialog on, a page's dialog offers to
// keep the page from asking again (stopPageTitle()).
class EngineWebView : public WebView
{
    Q_OBJECT
public:
    // Installs the WebEngine of the module at modulePath, so that WebView::create() gives engine
    // views backed by it; false (and the light fake stays) when the module is not there. The
    // module itself is opened on the first view made.
    static bool install(const QString &modulePath);
    static QString defaultModulePath();

    static QString stopPageTitle() { return QStringLiteral("阻止此页面继续弹出对话框"); }

    // How long a press of the dealer lets a call of a page through after its release, at most, in
    // the views made from now on (WebEngineModule::PressLifespanMs, the engine's own; tests set
    // it shorter, 0 restores it).
    static void setPressLifespanMs(int ms);

    ~EngineWebView() override;

    void loadUrl(const QUrl &url) override;
    QUrl url() const override;
    void stop() override;
    bool isLoading() const override { return m_loading; }

    QWidget *engineView() const { return m_view; }

private:
    struct Hooks;
    class ModuleEngine;

    explicit EngineWebView(QWidget *parent);
    // A view of the loaded module; the light fake when the module cannot be loaded.
    static WebView *fromModule(QWidget *parent);
    WebEngineModule::View *engine() const;

    QPointer<QWidget> m_view; // the engine's widget
    WebEngineModule::View *m_engine = nullptr; // the same view, while m_view is there
    bool m_loading = false;
};
