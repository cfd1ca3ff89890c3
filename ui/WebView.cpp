/*
 * Holds the installed engine, the call question and the unreadable-call handler in function-local
 * statics, and makes the navigation decisions for every WebView. create() asks the installed
 * engine for a view or falls back to FakeWebView. Engines report each navigation through
 * shouldStartLoad and each tapped call link through callLinkTapped. Both send a tel: address to
 * offerCall, which chooses between the unreadable-call handler, the call question and dialling
 * straight through UrlOpener.
 */
#include "WebView.h"

#include "FakeWebView.h"
#include "WebEngine.h"
#include "platform/UrlOpener.h"

#include <QDebug>

namespace {
std::unique_ptr<WebEngine> &engine()
{
    static std::unique_ptr<WebEngine> installed;
    return installed;
}
} // namespace

WebEngine::~WebEngine() = default;

void WebEngine::install(std::unique_ptr<WebEngine> e)
{
    // The assignment destroys the engine installed before; passing nullptr leaves none installed.
    engine() = std::move(e);
}

WebEngine *WebEngine::installed()
{
    return engine().get();
}

WebView *WebView::create(QWidget *parent)
{
    if (WebEngine *e = WebEngine::installed())
        return e->createView(parent);
    return new FakeWebView(parent);
}

bool WebView::hasEngine()
{
    return WebEngine::installed() != nullptr;
}

void WebView::startNewSession()
{
    if (WebEngine *e = WebEngine::installed())
        e->startNewSession();
}

namespace {
WebView::CallQuestion &callQuestion()
{
    static WebView::CallQuestion question;
    return question;
}

WebView::UnreadableCall &unreadableCall()
{
    static WebView::UnreadableCall tell;
    return tell;
}
} // namespace

void WebView::setCallQuestion(CallQuestion question)
{
    callQuestion() = std::move(question);
}

void WebView::setUnreadableCall(UnreadableCall tell)
{
    unreadableCall() = std::move(tell);
}

WebView::WebView(QWidget *parent) : QWidget(parent) { }

bool WebView::shouldStartLoad(const QUrl &url)
{
    // A policy replaces every rule below, tel: included, so a view that has one never offers a
    // call.
    if (m_policy)
        return m_policy(url);
    const QString scheme = url.scheme().toLower();
    // The scheme is lowercased first, so "TEL:" counts too. A tel: address is always refused as a
    // load, whether or not a call follows.
    if (scheme == QLatin1String("tel")) {
        offerCall(UrlOpener::callAddress(url));
        return false;
    }
    if (scheme == QLatin1String("about") || scheme == QLatin1String("data"))
        return true;
    return UrlOpener::isWebAddress(url);
}

void WebView::callLinkTapped(const QString &writtenAddress)
{
    // Dropped with a policy, matching shouldStartLoad, where the policy decides in place of any
    // call.
    if (m_policy)
        return;
    offerCall(UrlOpener::callAddressOfLink(writtenAddress));
}

void WebView::offerCall(const QUrl &call)
{
    // An invalid URL from UrlOpener means the number could not be read. The log line leaves the
    // address out.
    if (!call.isValid()) {
        qInfo().noquote() << "a page's call was not made: its number cannot be read";
        if (unreadableCall())
            unreadableCall()(this);
    } else if (callQuestion()) {
        callQuestion()(this, call);
    } else {
        UrlOpener::open(call);
    }
}
