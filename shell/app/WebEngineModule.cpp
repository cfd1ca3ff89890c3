// The web engine, built as a module that the application loads on its first web view, so
// the engine's libraries cost nothing at start-up. It exports one function that makes a
// QWebEngineView whose navigation requests (link taps, redirects, scripts) are decided by the
// caller's policy and which never launches outside applications; the caller drives the view
// through its properties, slots and signals.
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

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
} // namespace

extern "C" Q_DECL_EXPORT QWidget *morvalineCreateWebEngineView(QWidget *parent, NavigationPolicy policy,
                                                               void *context)
{
    auto *view = new QWebEngineView(parent);
    view->setPage(new GuardedPage(policy, context, view));
    // A page never hands an address of another scheme (tel:, mailto:, an app's scheme) to the
    // desktop; the application opens those itself, through the policy, when it loads them.
    view->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    return view;
}
