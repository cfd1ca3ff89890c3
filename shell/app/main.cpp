#include "ScreenWiring.h"
#include "StartupProbe.h"

#include "platform/Settings.h"
#include "shell/AppDelegate.h"
#include "ui/EngineWebView.h"
#include "ui/Fonts.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char **argv)
{
    // The web engine refuses to run its sandbox as root.
    if (::geteuid() == 0 && !Settings::webEngineSandboxChosen())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt::AA_ShareOpenGLContexts stays unset: with it the application object creates an OpenGL
    // context under a display and loads the OpenGL stack at start-up. The web engine, loaded
    // from its module on the first page, renders without one (shell/app/WebEngineModule.cpp).
    // Under X nothing of the application draws with OpenGL, and Qt's OpenGL integration is left
    // out: Qt WebEngine asks it about GLX as it starts, which would load the OpenGL stack then
    // (with Mesa's software driver, swrast_dri and libLLVM, some 55 MB) for a page it composites
    // in software all the same.
    if (!Settings::xcbGlIntegrationChosen())
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvaline"));
    QApplication::setApplicationVersion(QStringLiteral("1.3"));
    ui::Fonts::install();
    EngineWebView::install(EngineWebView::defaultModulePath());

    AppDelegate delegate;
    // Every area's screens, connected before the first screen shows.
    ScreenWiring::connectAll(&delegate);
    delegate.didFinishLaunching(QVariantMap());
    // The hand-over runs from the event loop, so a probe made now sees it.
    if (StartupProbe::requested())
        new StartupProbe(&delegate, &delegate);
    const int status = app.exec();
    delegate.willTerminate();
    return status;
}
