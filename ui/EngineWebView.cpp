#include "EngineWebView.h"

#include "FakeWebView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <QVBoxLayout>

namespace {
using NavigationPolicy = bool (*)(void *context, const QUrl &url);
using CreateView = QWidget *(*)(QWidget *parent, NavigationPolicy policy, void *context);

struct Module
{
    QString path;
    CreateView create = nullptr;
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
        m.create = reinterpret_cast<CreateView>(library.resolve("morvalineCreateWebEngineView"));
        if (!m.create)
            qWarning().noquote() << "the web engine could not be loaded:" << library.errorString();
    }
    return m.create;
}

bool decide(void *context, const QUrl &url)
{
    auto *view = static_cast<WebView *>(context);
    return view->shouldStartLoad(url);
}
} // namespace

bool EngineWebView::install(const QString &modulePath)
{
    if (!QFileInfo::exists(modulePath))
        return false;
    module() = Module{modulePath, nullptr, false};
    WebView::setFactory([](QWidget *parent) -> WebView * {
        CreateView create = loadModule();
        if (!create)
            return new FakeWebView(parent);
        auto *view = new EngineWebView(nullptr, parent);
        QWidget *engine = create(view, &decide, static_cast<WebView *>(view));
        view->m_view = engine;
        view->layout()->addWidget(engine);
        connect(engine, SIGNAL(loadStarted()), view, SLOT(engineLoadStarted()));
        connect(engine, SIGNAL(loadFinished(bool)), view, SLOT(engineLoadFinished(bool)));
        connect(engine, SIGNAL(titleChanged(QString)), view, SLOT(engineTitleChanged(QString)));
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

EngineWebView::~EngineWebView() = default;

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

void EngineWebView::engineLoadStarted()
{
    m_loading = true;
    Q_EMIT loadStarted();
}

void EngineWebView::engineLoadFinished(bool ok)
{
    m_loading = false;
    Q_EMIT loadFinished(ok);
}

void EngineWebView::engineTitleChanged(const QString &title)
{
    Q_EMIT titleChanged(title);
}
