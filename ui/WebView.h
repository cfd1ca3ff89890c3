#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// A web view: loads an address, follows links inside itself, tells when a load starts and
// ends. The application installs the engine-backed implementation at start-up
// (setFactory); without one, create() gives the light FakeWebView, which loads nothing and is
// what unit tests drive.
//
// Navigation: every address the page asks to open goes through shouldStartLoad(); by default
// http, https, about and data addresses load in the view, tel: goes to the call question the
// application installs (setCallQuestion: the dealer is asked, and the phone dials only when he
// agrees) or, with none installed, straight to UrlOpener (the phone dials), and anything else is
// refused.
class WebView : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<WebView *(QWidget *parent)>;
    using NavigationPolicy = std::function<bool(const QUrl &url)>;

    static WebView *create(QWidget *parent = nullptr);
    static void setFactory(Factory factory);
    static bool hasEngine();

    // The pages made from now on keep nothing of the pages before them (cookies, site storage,
    // cache, visited links): one dealer's web session never reaches the next (a sign-out). The
    // engine installs what does it (setSessionStarter); the light fake keeps nothing anyway.
    static void startNewSession();
    static void setSessionStarter(std::function<void()> starter);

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
