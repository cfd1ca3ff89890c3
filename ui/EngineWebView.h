#pragma once

#include "WebView.h"

#include <QPointer>

// The web view over the web engine module (morvaline_webengine.so, built beside the
// application). The module is loaded on the first web view, not at start-up. Navigation
// requests of the page pass through WebView::shouldStartLoad.
class EngineWebView : public WebView
{
    Q_OBJECT
public:
    // Makes WebView::create() give engine views backed by the module at modulePath; false (and
    // the light fake stays) when the module cannot be loaded then. The module itself is opened
    // on the first view made.
    static bool install(const QString &modulePath);
    static QString defaultModulePath();

    explicit EngineWebView(QWidget *engineView, QWidget *parent = nullptr);
    ~EngineWebView() override;

    void loadUrl(const QUrl &url) override;
    QUrl url() const override;
    void stop() override;
    bool isLoading() const override { return m_loading; }

    QWidget *engineView() const { return m_view; }

private Q_SLOTS:
    void engineLoadStarted();
    void engineLoadFinished(bool ok);
    void engineTitleChanged(const QString &title);

private:
    QPointer<QWidget> m_view;
    bool m_loading = false;
};
