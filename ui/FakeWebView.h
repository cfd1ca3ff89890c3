#pragma once

#include "WebView.h"

#include <QList>

class QLabel;

// A web view that loads nothing: it keeps the addresses it was asked to load, shows the
// current one as text, and finishes a load only when told (finishLoad). For tests and for
// builds without a web engine.
class FakeWebView : public WebView
{
    Q_OBJECT
public:
    explicit FakeWebView(QWidget *parent = nullptr);

    void loadUrl(const QUrl &url) override;
    QUrl url() const override { return m_url; }
    void stop() override;
    bool isLoading() const override { return m_loading; }

    QList<QUrl> loadedUrls() const { return m_loaded; }
    // Ends the current load with the given outcome.
    void finishLoad(bool ok = true);
    // Simulates the page asking to open url, parsed (a page's script, or a link tap the engine
    // could not send as written); returns whether it loaded.
    bool clickLink(const QUrl &url);
    // Simulates the dealer's tap on a link the page wrote `href`: a tel: link (any case, spaces
    // around) reaches callLinkTapped() as written, as the engine sends it; any other goes as
    // clickLink(). Returns whether it loaded.
    bool tapLink(const QString &href);

private:
    QLabel *m_label = nullptr;
    QUrl m_url;
    QList<QUrl> m_loaded;
    bool m_loading = false;
};
