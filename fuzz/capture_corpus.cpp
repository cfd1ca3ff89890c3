// Writes the seed corpus of fuzz_replies from the local service: signs in, runs every operation
// the fuzz target knows against sim/, and saves each reply the service gave as an input for
// that operation (and the list pages for the page builder and the record mapping). Run it from
// the repository root after a change to sim/ or to the consumers:
//
//     build/fuzz/capture_corpus fuzz/corpus/replies
#include "FuzzReplies.h"

#include "core/AccountOperations.h"
#include "core/BusinessRepBean.h"
#include "core/CatalogueOperations.h"
#include "core/ContactOperations.h"
#include "core/LeadOperations.h"
#include "core/ListingOperations.h"
#include "core/StatisticsOperations.h"
#include "platform/Folders.h"
#include "tests/support/SimHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// A typed completion that hands an operation's outcome on to `d` (its success or failure and its
// text; the value was read before it arrives here).
template<typename T>
ResultBlock<T> relay(ApiCompletion d)
{
    // Only the success with its message, or the failure, travels on; the typed value is dropped,
    // since the corpus needs the recorded reply, not the parsed result.
    return [d](const Result<T> &r) {
        d(r ? ApiResult::successMessage(r.message()) : ApiResult::failure(r.failure()));
    };
}

// Starts the operation and spins a local event loop until its completion quits it, so the steps
// run strictly one after another; returns whether the outcome was a success.
bool call(const std::function<void(ApiCompletion)> &start)
{
    QEventLoop loop;
    bool ok = false;
    start([&](const ApiResult &r) {
        ok = r.isSuccess();
        loop.quit();
    });
    loop.exec();
    return ok;
}

// Writes one input as selector byte, variant byte, then the body, the layout the fuzz target
// reads; an existing file of that name is truncated. Returns false, adding nothing to the count,
// when the file cannot be opened.
bool save(const QString &folder, const QString &name, char selector, char variant, const QByteArray &body)
{
    QFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(QByteArray(1, selector) + QByteArray(1, variant) + body);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output folder; wrong usage exits with 2, a local service that
    // fails to start or sign in exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: capture_corpus FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // The data root points at a temporary folder removed on exit, and the environment selects the
    // file secret backend, so what signing in stores lands in that folder.
    QTemporaryDir home;
    Folders::setDataRootOverride(home.path());
    qputenv("MORVALINE_SECRET_BACKEND", "file");
    SimHarness harness;
    if (!harness.start() || !harness.signIn()) {
        std::fprintf(stderr, "capture_corpus: the local service did not start: %s\n",
                     qPrintable(harness.errorString()));
        return 1;
    }
    const QStringList consumers = fuzzReplyConsumers();
    // A consumer name becomes 'A' plus its index in the fuzz target's list; with that list's order
    // "envelopes" is 'A' and "record mapping" is 'C'.
    const auto selector = [&](const char *name) {
        return char('A' + consumers.indexOf(QLatin1String(name)));
    };

    // Each step pairs a consumer name of the fuzz target with the route whose recorded reply
    // becomes its input, and the call that makes the client request that route.
    struct Step
    {
        const char *consumer;
        const char *route;
        std::function<void(ApiCompletion)> start;
    };
    const QList<Step> steps = {
        {"getVerson", "version/get.api",
         [](ApiCompletion d) { AccountOperations::getVerson(relay<AppVersionRecord>(d)); }},
        {"getTall", "city/getall.api", [](ApiCompletion d) { AccountOperations::getTall(relay<void>(d)); }},
        {"getadinfo", "ad/getadinfo.api",
         [](ApiCompletion d) { AccountOperations::getadinfo(relay<Advertisement>(d)); }},
        {"getMainCarList", "pinggu/cartype.ashx",
         [](ApiCompletion d) { CatalogueOperations::getMainCarList(relay<QList<CatalogueBrandGroup>>(d)); }},
        {"linkmanList", "linkman/getlist.api",
         [](ApiCompletion d) { ContactOperations::linkmanList(relay<QList<AdressListBeanPtr>>(d)); }},
        {"getdestpl", "dadibasic/getdestpl.api",
         [](ApiCompletion d) { ContactOperations::getdestpl(relay<QString>(d)); }},
        {"GetBusinessList", "Buycar/GetBusinessList.api",
         [](ApiCompletion d) { LeadOperations::GetBusinessList(BusinessRepBean(), relay<LeadPage>(d)); }},
        {"getCarList", "dadibasic/getcarlist.api",
         [](ApiCompletion d) {
             // The first page of listings on sale; its recorded reply is reused after the loop as
             // the page for every record class.
             ListingOperations::getCarList(ListingState::OnSale, 1, relay<ListingPage>(d));
         }},
        {"IsCanPublishCar", "dadibasic/IsCanPublishCar.api",
         [](ApiCompletion d) { ListingOperations::IsCanPublishCar(relay<void>(d)); }},
        {"getDealerCarCountCanRefresh", "dadibasic/getDealerCarCountCanRefresh.api",
         [](ApiCompletion d) { ListingOperations::getDealerCarCountCanRefresh(relay<int>(d)); }},
        {"getstatistics", "Account/getstatistics.api",
         [](ApiCompletion d) { StatisticsOperations::getstatistics(relay<StateListBeanPtr>(d)); }},
        {"login", "Account/Login.api",
         [](ApiCompletion d) {
             AccountOperations::login(QStringLiteral("demo"), QStringLiteral("demo1234"), relay<void>(d));
         }},
    };
    int written = 0;
    // The outcome of call() is ignored: a refused call still produced a reply worth keeping, and
    // what is saved comes from the service's own record of the route.
    for (const Step &step : steps) {
        call(step.start);
        // The latest exchange recorded on the route; an invalid record or an empty body skips the
        // step with a note instead of ending the run.
        const sim::SimRecordedRequest last = harness.sim().lastRequest(QString::fromLatin1(step.route));
        if (!last.valid || last.replyBody.isEmpty()) {
            std::fprintf(stderr, "capture_corpus: no reply of %s (route %s)\n", step.consumer, step.route);
            continue;
        }
        // Each reply is saved twice: for its own operation with variant 0, which the target
        // answers with status 200, and for the envelope readers.
        written += save(folder, QStringLiteral("sim-%1").arg(QString::fromLatin1(step.consumer)),
                        selector(step.consumer), 0, last.replyBody);
        written += save(folder, QStringLiteral("sim-envelope-%1").arg(QString::fromLatin1(step.consumer)),
                        selector("envelopes"), 0, last.replyBody);
    }
    // The list pages for the page builder and the record mapping, once per record class.
    const QByteArray page = harness.sim().lastRequest(QStringLiteral("dadibasic/getcarlist.api")).replyBody;
    const QStringList classes = fuzzReplyRecordClasses();
    // The variant byte is the class's index, so with three classes the files carry variants 0, 1
    // and 2, each mapped back to the same name by the target.
    for (int i = 0; i < classes.size(); ++i) {
        written += save(folder, QStringLiteral("sim-page-%1").arg(classes.at(i)), selector("page builder"),
                        char(i), page);
        // The record-mapping consumer reads a bare JSON value, so its input is the page's Result
        // member re-encoded compactly as an array; a Result that is not an array gives an empty
        // array.
        const QJsonValue rows = QJsonDocument::fromJson(page).object().value(QLatin1String("Result"));
        written +=
            save(folder, QStringLiteral("sim-records-%1").arg(classes.at(i)), selector("record mapping"),
                 char(i), QJsonDocument(rows.toArray()).toJson(QJsonDocument::Compact));
    }
    // `written` counts files actually written; a count below twice the steps plus twice the
    // classes shows skipped steps or failed saves.
    std::fprintf(stderr, "capture_corpus: %d inputs written to %s\n", written, qPrintable(folder));
    return 0;
}
