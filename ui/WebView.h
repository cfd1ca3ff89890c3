#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// A web view: loads an address, follows links inside itself, tells when a load starts and
// ends. create() asks the installed WebEngine (WebEngine.h); without one it gives the light
// FakeWebView, which loads nothing and is what unit tests drive.
//
// Navigation: every address the page asks to open goes through shouldStartLoad(); by default
// http, https, about and data addresses load in the view, a tel: address is a call (below), and
// anything else is refused. A navigation policy (setNavigationPolicy) decides in its place, and a
// view with one makes no call.
//
// A call: a call link the dealer taps reaches callLinkTapped() with its address as the page wrote
// it, or as the page's handlers left it once they were done with the tap (the engine sends it
// before anything parsed it), and its number is read from that text
// (UrlOpener::callAddressOfLink: "tel://+86-138-0013-8000" calls +8613800138000; an href longer
// than UrlOpener::MaxCallLinkLength is refused unread). A tel: address that reaches
// shouldStartLoad() parsed (a page's script went to it, a window it opened went to it, or the
// dealer tapped a call link the engine could not send as written: one in a frame its script does
// not reach, one whose click a page's handler stopped before its script could follow it) is read
// only where the parse kept the number as written (UrlOpener::callAddress: "tel:13800138000",
// never "tel://..."). A number read goes to the call question the application installs
// (setCallQuestion: the dealer is asked, and the phone dials only when he agrees) or, with none
// installed, straight to UrlOpener (the phone dials). A call whose number cannot be read is never
// dialled: it goes to what setUnreadableCall installs (the dealer is told), with none installed
// nothing happens.
class WebView : public QWidget
{
    Q_OBJECT
public:
    using NavigationPolicy = std::function<bool(const QUrl &url)>;

    static WebView *create(QWidget *parent = nullptr);
    static bool hasEngine();

    // The installed engine's WebEngine::startNewSession; the light fake keeps nothing anyway.
    static void startNewSession();

    // Asks the dealer before a call a view was asked for is dialled, whatever asked for it (a
    // tapped link, a page's script), with its call address "tel:<number>" (one UrlOpener allows):
    // the question dials (UrlOpener::open) only when he agrees.
    using CallQuestion = std::function<void(WebView *view, const QUrl &call)>;
    static void setCallQuestion(CallQuestion question);
    // Tells the dealer a call a view was asked for is not made: its number cannot be read.
    using UnreadableCall = std::function<void(WebView *view)>;
    static void setUnreadableCall(UnreadableCall tell);

    explicit WebView(QWidget *parent = nullptr);

    virtual void loadUrl(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual void stop() = 0;
    virtual bool isLoading() const = 0;

    // Replaces the default navigation decision (see above); return false to refuse.
    void setNavigationPolicy(NavigationPolicy policy) { m_policy = std::move(policy); }
    // Decides one navigation and hands tel: addresses on as calls (see above); engines call this.
    bool shouldStartLoad(const QUrl &url);
    // A call link the dealer tapped, its address as the page wrote it or its handlers left it (see
    // above); engines call this in place of shouldStartLoad() for such a link, which opens nothing
    // in the view. With a navigation policy it is dropped: the policy is not asked.
    void callLinkTapped(const QString &writtenAddress);

Q_SIGNALS:
    void loadStarted();
    void loadFinished(bool ok);
    void titleChanged(const QString &title);

private:
    // Asks about the call to `call`, or tells that its number cannot be read (invalid).
    void offerCall(const QUrl &call);

    NavigationPolicy m_policy;
};
