#include "WebView.h"

#include "FakeWebView.h"
#include "platform/UrlOpener.h"

namespace {
WebView::Factory &factory()
{
    static WebView::Factory f;
    return f;
}
} // namespace

WebView *WebView::create(QWidget *parent)
{
    if (factory())
        return factory()(parent);
    return new FakeWebView(parent);
}

void WebView::setFactory(Factory f)
{
    factory() = std::move(f);
}

bool WebView::hasEngine()
{
    return bool(factory());
}

namespace {
std::function<void()> &sessionStarter()
{
    static std::function<void()> starter;
    return starter;
}
} // namespace

void WebView::startNewSession()
{
    if (sessionStarter())
        sessionStarter()();
}

void WebView::setSessionStarter(std::function<void()> starter)
{
    sessionStarter() = std::move(starter);
}

namespace {
WebView::CallQuestion &callQuestion()
{
    static WebView::CallQuestion question;
    return question;
}
} // namespace

void WebView::setCallQuestion(CallQuestion question)
{
    callQuestion() = std::move(question);
}

WebView::WebView(QWidget *parent) : QWidget(parent) { }

bool WebView::shouldStartLoad(const QUrl &url)
{
    if (m_policy)
        return m_policy(url);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("tel")) {
        if (!callQuestion())
            UrlOpener::open(url);
        else if (UrlOpener::isAllowed(url))
            callQuestion()(this, url);
        return false;
    }
    if (scheme == QLatin1String("about") || scheme == QLatin1String("data"))
        return true;
    return UrlOpener::isWebAddress(url);
}
