// Ends its process with requests in flight. The network exit test starts it and checks that it
// ends cleanly.
//
//     network_exit_helper held|asked <held route> <photo address> <requests at the end>
// Environment: MORVALINE_HOME (a data folder of its own) and MORVALINE_DEALER_API_HOST (the local
// service). "held": two requests of the held route go out at once (the service holds them) and
// the photo is downloaded through the shared image cache (the service sends it a byte at a time).
// Either way it writes "ready" on standard output once its event loop runs; at a line on standard
// input the route is asked that many times more and main returns at once, while they are still
// going out ("asked": the first requests of the process).

#include "core/HttpRequest.h"
#include "platform/ImageCache.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: network_exit_helper held|asked <held route> <photo address> <requests at "
                     "the end>\n");
        return 2;
    }
    const bool held = QByteArray(argv[1]) == "held";
    const QString route = QString::fromLocal8Bit(argv[2]);
    const QUrl photo(QString::fromLocal8Bit(argv[3]));
    const int atEnd = QByteArray(argv[4]).toInt();

    // What the screens that asked would be: gone before the process ends.
    auto *screen = new QObject;
    int completions = 0;
    const auto ask = [&] {
        HttpRequest::sharedHttpRequest()->signedGet(
            route, QStringLiteral("?"), QStringLiteral("获取统计失败,请检查网络"), {},
            [&completions](const ApiResult &) { ++completions; }, screen);
    };
    if (held) {
        ask();
        ask();
        ImageCache::instance()->prefetch(photo);
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        input.setEnabled(false);
        for (int i = 0; i < atEnd; ++i)
            ask();
        delete screen;
        QCoreApplication::exit(0);
    });
    QMetaObject::invokeMethod(
        &app,
        [] {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    const int status = app.exec();
    // No completion ran: the service held the first requests and the rest had no turn.
    return completions == 0 ? status : 4;
}
