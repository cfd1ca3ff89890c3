#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// A web view: loads an address, follows links inside itself, tells when a load starts and
// ends. create() asks the installed WebEngine (WebEngine.h); without one it gives the light
// FakeWebView, which loads nothing and is what unit tests drive.
//
// Navigation: every address the page asks to open goes through shouldStartLoad(); by default
// http, https, about and data addresses load in the view, tel: goes to the call question the
// application installs (setCallQuestion: the dealer is asked, and the phone dials only when he
// agrees) or, with none installed, straight to UrlOpener (the phone dials), and anything else is
// refused. A call address written "tel://<number>" goes on as "tel:<number>"
// (UrlOpener::callAddress).
class WebView : public QWidget
{
    Q_OBJECT
public:
    using NavigationPolicy = std::function<bool(const QUrl &url)>;

    static WebView *create(QWidget *parent = nullptr);
    static bool hasEngine();

    // The installed engine's WebEngine::startNewSession; the light fake keeps nothing anyway.
    static void startNewSession();

    // Asks the dealer before a tel: address a view was asked to open is dialled, whatever asked
    // for it (a tapped link, a page's script): the question dials (UrlOpener::open) only when he
    // agrees. Only addresses UrlOpener allows are asked about.
    using CallQuestion = std::function<void(WebView *view, const QUrl &url)>;
    static void setCallQuestion(CallQuestion question);

    explicit WebView(QWidget *parent = nullptr);

    virtual void loadUrl(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual void stop() = 0;
    virtual bool isLoading() const = 0;

    // Replaces the default navigation decision (see above); return false to refuse.
    void setNavigationPolicy(NavigationPolicy policy) { m_policy = std::move(policy); }
    // Decides one navigation and hands tel: addresses on (see above); engines call this.
    bool shouldStartLoad(const QUrl &url);

Q_SIGNALS:
    void loadStarted();
    void loadFinished(bool ok);
    void titleChanged(const QString &title);

private:
    NavigationPolicy m_policy;
};
