#pragma once

#include "WebView.h"

#include <QPointer>

// The web view over the web engine module (morvaline_webengine.so, built beside the
// application; its entry points in WebEngineModule.h). The module is loaded on the first web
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
    // Makes WebView::create() give engine views backed by the module at modulePath; false (and
    // the light fake stays) when the module cannot be loaded then. The module itself is opened
    // on the first view made.
    static bool install(const QString &modulePath);
    static QString defaultModulePath();

    static QString stopPageTitle() { return QStringLiteral("阻止此页面继续弹出对话框"); }

    explicit EngineWebView(QWidget *engineView, QWidget *parent = nullptr);
    ~EngineWebView() override;

    void loadUrl(const QUrl &url) override;
    QUrl url() const override;
    void stop() override;
    bool isLoading() const override { return m_loading; }

    QWidget *engineView() const { return m_view; }

private:
    struct Hooks;

    QPointer<QWidget> m_view;
    bool m_loading = false;
};
