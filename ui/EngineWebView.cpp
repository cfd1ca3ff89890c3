#include "EngineWebView.h"

#include "AlertView.h"
#include "FakeWebView.h"
#include "WebEngineModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QVBoxLayout>

using namespace WebEngineModule;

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
    if (!m.tried) {
        m.tried = true;
        QLibrary library(m.path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        m.create = reinterpret_cast<CreateView>(library.resolve(CreateViewName));
        m.startSession = reinterpret_cast<StartSession>(library.resolve(StartSessionName));
        if (!m.create)
            qWarning().noquote() << "the web engine could not be loaded:" << library.errorString();
    }
    return m.create;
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

    static void loadStarted(void *context)
    {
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
        if ((openDialog() && openDialog()->isShown()) || !self->isVisible())
            return false;
        const bool alert = dialog.kind == DialogKind::Alert;
        QStringList others;
        if (!alert)
            others.append(QStringLiteral("确定"));
        if (dialog.offerStop)
            others.append(stopPageTitle());
        const int stopIndex = dialog.offerStop ? int(others.size()) : -1;
        auto *box = new ui::AlertView(dialog.origin.host(), dialog.message,
                                      alert ? QStringLiteral("确定") : QStringLiteral("取消"), others);
        box->showInView(self, [answer, ticket, alert, stopIndex](int index) {
            if (index == stopIndex)
                answer(ticket, DialogAnswer::StopPage);
            else if (alert || index == 1)
                answer(ticket, DialogAnswer::Accepted);
            else
                answer(ticket, DialogAnswer::Dismissed);
        });
        openDialog() = box;
        return true;
    }
};

bool EngineWebView::install(const QString &modulePath)
{
    if (!QFileInfo::exists(modulePath))
        return false;
    module() = Module{modulePath, nullptr, nullptr, false};
    // Before the first page the engine holds nothing of anyone: it is not loaded for that.
    WebView::setSessionStarter([] {
        if (module().startSession)
            module().startSession();
    });
    WebView::setFactory([](QWidget *parent) -> WebView * {
        CreateView create = loadModule();
        if (!create)
            return new FakeWebView(parent);
        auto *view = new EngineWebView(nullptr, parent);
        Client client;
        client.context = view;
        client.navigate = &Hooks::navigate;
        client.loadStarted = &Hooks::loadStarted;
        client.loadFinished = &Hooks::loadFinished;
        client.titleChanged = &Hooks::titleChanged;
        client.showDialog = &Hooks::showDialog;
        QWidget *engine = create(view, client);
        view->m_view = engine;
        view->layout()->addWidget(engine);
        return view;
    });
    return true;
}

QString EngineWebView::defaultModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/morvaline_webengine.so");
}

EngineWebView::EngineWebView(QWidget *engineView, QWidget *parent) : WebView(parent), m_view(engineView)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (engineView)
        layout->addWidget(engineView);
}

EngineWebView::~EngineWebView()
{
    // The engine's view first, while this view is whole: from then on the module calls nothing
    // here, and a page dialog still up is dismissed.
    delete m_view;
}

void EngineWebView::loadUrl(const QUrl &url)
{
    if (!m_view || !shouldStartLoad(url))
        return;
    m_view->setProperty("url", url);
}

QUrl EngineWebView::url() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

void EngineWebView::stop()
{
    if (m_view)
        QMetaObject::invokeMethod(m_view, "stop");
}
