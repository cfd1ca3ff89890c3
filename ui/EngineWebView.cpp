/*
 * Opens the web engine library on the first view, not at install, and connects each view to it
 * through static hooks whose context is that view. When the library or its create entry point
 * cannot be resolved, each view made is a FakeWebView instead. The module state and the open page
 * dialog are shared by the whole process, which is how only one page dialog shows at a time in the
 * application.
 */
#include "EngineWebView.h"

#include "AlertView.h"
#include "FakeWebView.h"
#include "WebEngine.h"
#include "WebEngineEntryPoints.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QVBoxLayout>

#include <memory>

using namespace WebEngineModule;

// Fails the build if the length the module sends a call link at stops being one more than the
// opener's maximum.
static_assert(CallLinkSentLength == UrlOpener::MaxCallLinkLength + 1,
              "the module sends a tapped call link's href cut one character over what is read");

namespace {
struct Module
{
    QString path;
    CreateView create = nullptr;
    StartSession startSession = nullptr;
    bool tried = false;
};

Module &module()
{
    static Module m;
    return m;
}

CreateView loadModule()
{
    Module &m = module();
    // Marked before resolving, so a failed load is not retried: every later view gets the fake
    // until install() resets the state.
    if (!m.tried) {
        m.tried = true;
        QLibrary library(m.path);
        // Keeps the library loaded after `library` goes out of scope, so the resolved function
        // pointers stay callable.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        m.create = reinterpret_cast<CreateView>(library.resolve(CreateViewName));
        m.startSession = reinterpret_cast<StartSession>(library.resolve(StartSessionName));
        if (!m.create)
            qWarning().noquote() << "the web engine could not be loaded:" << library.errorString();
    }
    return m.create;
}

// How long a press of the dealer counts in the views made from now on (setPressLifespanMs).
int &pressLifespanMs()
{
    static int lifespan = PressLifespanMs;
    return lifespan;
}

// The page dialog now shown anywhere in the application.
QPointer<ui::AlertView> &openDialog()
{
    static QPointer<ui::AlertView> dialog;
    return dialog;
}
} // namespace

// What the module calls for one view; the context is the EngineWebView.
struct EngineWebView::Hooks
{
    static EngineWebView *view(void *context) { return static_cast<EngineWebView *>(context); }

    static bool navigate(void *context, const QUrl &url) { return view(context)->shouldStartLoad(url); }

    static void callLink(void *context, const QString &writtenAddress)
    {
        view(context)->callLinkTapped(writtenAddress);
    }

    static void loadStarted(void *context)
    {
        // Kept from the module's callbacks, so isLoading() never calls into the engine.
        view(context)->m_loading = true;
        Q_EMIT view(context)->loadStarted();
    }

    static void loadFinished(void *context, bool ok)
    {
        view(context)->m_loading = false;
        Q_EMIT view(context)->loadFinished(ok);
    }

    static void titleChanged(void *context, const QString &title)
    {
        Q_EMIT view(context)->titleChanged(title);
    }

    static bool showDialog(void *context, const Dialog &dialog, AnswerDialog answer, quint64 ticket)
    {
        EngineWebView *self = view(context);
        // Refuses, returning false, while any dialog is up anywhere or while this view is hidden.
        if ((openDialog() && openDialog()->isShown()) || !self->isVisible())
            return false;
        const bool alert = dialog.kind == DialogKind::Alert;
        QStringList others;
        if (!alert)
            others.append(QStringLiteral("确定"));
        if (dialog.offerStop)
            others.append(stopPageTitle());
        // Counts the cancel button as index 0. For a confirm that offers stop, others holds the
        // confirm title and then the stop title, so confirm is 1 and stop is 2. For an alert that
        // offers stop, stop is 1.
        const int stopIndex = dialog.offerStop ? int(others.size()) : -1;
        auto *box = new ui::AlertView(dialog.origin.host(), dialog.message,
                                      alert ? QStringLiteral("确定") : QStringLiteral("取消"), others);
        box->showInView(self, [answer, ticket, alert, stopIndex](int index) {
            // The stop button gives StopPage. Any other press of an alert accepts. For a confirm,
            // index 1 accepts and cancel dismisses.
            if (index == stopIndex)
                answer(ticket, DialogAnswer::StopPage);
            else if (alert || index == 1)
                answer(ticket, DialogAnswer::Accepted);
            else
                answer(ticket, DialogAnswer::Dismissed);
        });
        // The QPointer turns null once the box is deleted, so the check above stops refusing.
        openDialog() = box;
        return true;
    }
};

// The engine of the module: views made through it, sessions started in it.
class EngineWebView::ModuleEngine : public WebEngine
{
public:
    WebView *createView(QWidget *parent) override { return EngineWebView::fromModule(parent); }
    void startNewSession() override
    {
        // Before the first page the engine holds nothing of anyone: it is not loaded for that.
        if (module().startSession)
            module().startSession();
    }
};

bool EngineWebView::install(const QString &modulePath)
{
    if (!QFileInfo::exists(modulePath))
        return false;
    // Resetting tried lets the new path be opened by the next view made; only the file's existence
    // is checked here.
    module() = Module{modulePath, nullptr, nullptr, false};
    WebEngine::install(std::make_unique<ModuleEngine>());
    return true;
}

WebView *EngineWebView::fromModule(QWidget *parent)
{
    CreateView create = loadModule();
    if (!create)
        return new FakeWebView(parent);
    auto *view = new EngineWebView(parent);
    Client client;
    client.context = view;
    client.navigate = &Hooks::navigate;
    client.callLink = &Hooks::callLink;
    client.loadStarted = &Hooks::loadStarted;
    client.loadFinished = &Hooks::loadFinished;
    client.titleChanged = &Hooks::titleChanged;
    client.showDialog = &Hooks::showDialog;
    // Copied into the client at creation, so setPressLifespanMs affects only views made
    // afterwards.
    client.pressLifespanMs = pressLifespanMs();
    view->m_engine = create(view, client);
    view->m_view = view->m_engine->widget();
    view->layout()->addWidget(view->m_view);
    return view;
}

void EngineWebView::setPressLifespanMs(int ms)
{
    // Zero or a negative value restores the module's own value: setPressLifespanMs(0) makes later
    // views use PressLifespanMs.
    pressLifespanMs() = ms > 0 ? ms : PressLifespanMs;
}

QString EngineWebView::defaultModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/morvaline_webengine.so");
}

EngineWebView::EngineWebView(QWidget *parent) : WebView(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

EngineWebView::~EngineWebView()
{
    // The engine's view first, while this view is whole: from then on the module calls nothing
    // here, and a page dialog still up is dismissed.
    delete m_view;
}

WebEngineModule::View *EngineWebView::engine() const
{
    // m_engine is never cleared, so every call reaches the engine through here; a null QPointer
    // m_view is what shuts it off.
    return m_view ? m_engine : nullptr; // none once its widget has gone
}

void EngineWebView::loadUrl(const QUrl &url)
{
    // The page's own navigations are checked by the navigate hook; a load asked for here is
    // checked by shouldStartLoad() first.
    if (!engine() || !shouldStartLoad(url))
        return;
    engine()->load(url);
}

QUrl EngineWebView::url() const
{
    return engine() ? engine()->url() : QUrl();
}

void EngineWebView::stop()
{
    if (engine())
        engine()->stop();
}
