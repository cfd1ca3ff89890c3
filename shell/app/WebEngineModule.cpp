// The web engine, built as a module that the application loads on its first web view, so
// the engine's libraries cost nothing at start-up. It exports one function that makes a
// QWebEngineView whose navigation requests (link taps, redirects, scripts) are decided by the
// caller's policy and which never launches outside applications; the caller drives the view
// through its properties, slots and signals.
//
// The application creates no OpenGL share context (Qt::AA_ShareOpenGLContexts is not set): at
// start-up it would load the OpenGL stack, some 50 MB with a software driver, for a web page the
// dealer may never open. Without one, Qt WebEngine renders in software: Qt Quick, which draws the
// page inside the view, is switched to its software adaptation before the first view, and
// Chromium then composites without OpenGL. Qt WebEngine says once, when the module loads, that
// it "seems to be initialized from a plugin": that is this path, and pages render.
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstring>

namespace {
using NavigationPolicy = bool (*)(void *context, const QUrl &url);

class GuardedPage : public QWebEnginePage
{
public:
    GuardedPage(NavigationPolicy policy, void *context, QObject *parent)
        : QWebEnginePage(parent), m_policy(policy), m_context(context)
    { }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return m_policy ? m_policy(m_context, url) : false;
    }

    QWebEnginePage *createWindow(WebWindowType) override
    {
        // A link that asks for a new window opens in the same page, as on the phone.
        return this;
    }

private:
    NavigationPolicy m_policy;
    void *m_context;
};

QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// Qt WebEngine 6.4 describes its graphics set-up at info level in "qt.webenginecontext" and
// reads the share context's format for it without checking there is one: with none it crashes
// when the first page starts the engine. That description is turned off.
void withoutContextDescription(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (std::strcmp(category->categoryName(), "qt.webenginecontext") == 0)
        category->setEnabled(QtInfoMsg, false);
}

// Before the first view, once. An embedder that did set up a share context keeps OpenGL.
void prepareRendering()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    if (QOpenGLContext::globalShareContext())
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    g_previousFilter = QLoggingCategory::installFilter(&withoutContextDescription);
}
} // namespace

extern "C" Q_DECL_EXPORT QWidget *morvalineCreateWebEngineView(QWidget *parent, NavigationPolicy policy,
                                                               void *context)
{
    prepareRendering();
    auto *view = new QWebEngineView(parent);
    view->setPage(new GuardedPage(policy, context, view));
    // A page never hands an address of another scheme (tel:, mailto:, an app's scheme) to the
    // desktop; the application opens those itself, through the policy, when it loads them.
    view->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    return view;
}
