// Changing the lead filter to the first rows drawn, against its bare baseline in turn
// (InTurn.h). The personal lead list is open on the local service (a child process); each pair
// picks the other handling state ("全部" and "已处理" in turn):
//  - the screen: the state picked in the filter bar's drop-down, to the page loaded and the frame
//    the event loop then paints (FirstFrame.h);
//  - the bare side: the same signed query for the same state sent with a bare
//    QNetworkAccessManager, the reply parsed with QJsonDocument and the rows in sight shown by
//    plain Qt widgets (BareScreen.h, the texts the screen shows for that state).
// BM_FilterOverBareInTurn reports cpu_ratio and wall_ratio (medians of the in-turn ratios) with
// their ranges.
//
//     build/bench/bench_leads
#include "BareScreen.h"
#include "BenchService.h"
#include "FirstFrame.h"
#include "InTurn.h"
#include "Range.h"

#include "core/AccountContentBean.h"
#include "core/AccountOperations.h"
#include "core/ApiSettings.h"
#include "core/HttpRequest.h"
#include "core/LeadOperations.h"
#include "core/StatisticsOperations.h"
#include "leads/SJOptionView.h"
#include "leads/SJTableViewController.h"
#include "screens/MyLoadingView.h"
#include "screens/UIBaseViewController.h"
#include "ui/NavigationController.h"
#include "ui/PhoneWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

ui::PhoneWindow *g_window = nullptr;
SJTableViewController *g_list = nullptr;

const int kStateRows[] = {0, 2}; // "全部", "已处理"

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The screen's side: the state picked, to the rows' first frame; ms, -1 when it failed.
double screenFilter(int stateRow)
{
    SJOptionView *bar = g_list->optionView();
    FrameWatch watch(g_window);
    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    bool ok = false;
    const auto connection =
        QObject::connect(g_list, &SJTableViewController::pageLoaded, g_list, [&](bool succ) {
            ok = succ;
            loaded = true;
        });
    bar->chuliButtonPressed();
    bar->didSelectRow(bar->tableview(), ui::IndexPath(0, stateRow));
    const bool shown =
        bench::waitFor([&] { return loaded; }) && ok && !g_list->leads().isEmpty() && watch.waitForFrame();
    QObject::disconnect(connection);
    const double ms = timer.nsecsElapsed() / 1e6;
    bench::waitFor([] { return bench::popupGone(g_list); }, 2000); // its fade, if it came
    return shown ? ms : -1;
}

QUrl signedPageOne(int stateRow)
{
    BusinessRepBean query = g_list->optionView()->repBean();
    query.setState(QString::number(stateRow));
    query.setPageIndex(1);
    const QString base = QStringLiteral("http://") + ApiSettings::dealerApiHost() +
                         QStringLiteral("/dealerapp/Pellinor/Buycar/GetBusinessList.api");
    return QUrl(base + HttpRequest::sharedHttpRequest()->getSignStr(
                           LeadOperations::businessListQuery(query, AccountContentBean::signedInDVAId())));
}

double bareFilter(const QUrl &url, const bench::BareContent &content, QNetworkAccessManager &manager,
                  bench::BareWindow &bare)
{
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    if (!bench::waitFor([reply] { return reply->isFinished(); }))
        return -1;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || !doc.isObject())
        return -1;
    benchmark::DoNotOptimize(doc.object().size());
    return bare.show(content, {}) ? timer.nsecsElapsed() / 1e6 : -1;
}

void BM_FilterOverBareInTurn(benchmark::State &state)
{
    // What the list shows in sight for each state.
    QHash<int, bench::BareContent> contents;
    for (const int stateRow : kStateRows) {
        if (screenFilter(stateRow) < 0) {
            state.SkipWithError("the page did not load");
            return;
        }
        contents.insert(stateRow, bench::captureScreen(g_list->view(), {}));
    }
    QNetworkAccessManager manager;
    bench::BareWindow bare;
    bench::InTurn turns;
    int turn = 0;
    for (auto _ : state) {
        const int stateRow = kStateRows[turn++ % 2];
        const QUrl url = signedPageOne(stateRow);
        turns.pair([stateRow] { return screenFilter(stateRow); },
                   [&] { return bareFilter(url, contents.value(stateRow), manager, bare); });
    }
    state.counters["texts"] = double(contents.value(0).texts.size());
    state.counters["fills"] = double(contents.value(0).fills.size());
    turns.report(state);
}

BENCHMARK(BM_FilterOverBareInTurn)->Unit(benchmark::kMillisecond)->Iterations(bench::pairs(40));

class RootScreen : public UIBaseViewController
{ };

bool run(const std::function<void(DoneBlock)> &call)
{
    QEventLoop loop;
    bool ok = false;
    call([&](const Result<void> &result) {
        ok = result.isSuccess();
        loop.quit();
    });
    loop.exec();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("MORVALINE_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    BenchService service;
    if (service.start("bench_leads").isEmpty())
        return 1;
    if (!run([](DoneBlock done) {
            AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), done);
        }) ||
        !run([](DoneBlock done) {
            StatisticsOperations::getstatistics([done](const Result<StateListBeanPtr> &r) {
                done(r ? Result<void>::ok() : Result<void>::failed(r.failure()));
            });
        })) {
        std::fprintf(stderr, "bench_leads: sign-in or lead types failed\n");
        return 1;
    }

    g_window = new ui::PhoneWindow;
    auto *nav = new ui::NavigationController(new RootScreen);
    g_window->setRootViewController(nav);
    g_window->show();
    g_list = new SJPersonalTVController;
    g_list->setShangjiType(0);
    {
        QEventLoop loop;
        QObject::connect(g_list, &SJTableViewController::pageLoaded, &loop, &QEventLoop::quit);
        nav->pushViewController(g_list, false);
        loop.exec();
    }
    settle();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
