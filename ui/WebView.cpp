#include "WebView.h"

#include "FakeWebView.h"
#include "WebEngine.h"
#include "platform/UrlOpener.h"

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
        const QUrl call = UrlOpener::callAddress(url);
        if (!callQuestion())
            UrlOpener::open(call);
        else if (UrlOpener::isAllowed(call))
            callQuestion()(this, call);
        return false;
    }
    if (scheme == QLatin1String("about") || scheme == QLatin1String("data"))
        return true;
    return UrlOpener::isWebAddress(url);
}
