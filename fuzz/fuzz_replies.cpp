// The reply-to-record code under fuzzing: the reply envelopes and their readers, the page
// builder and the mapping of every record class, and each operation's handling of a reply (the
// reply goes through the client's own reply path: success branches, refusals, transport
// failures, token renewal, what gets stored).
//
// An input is a selector and a body: the first byte picks the consumer ('A' + index; other bytes
// wrap around), the second its variant (the record class, or the HTTP status an operation
// gets), the rest is the reply body. Later readers of outside input add a consumer to
// consumers() below. Built with libFuzzer by clang (fuzz_replies), else as a replay driver
// (fuzz_replies_replay) that runs the given files or folders once each.
#include "FuzzReplies.h"

#include "core/AccountOperations.h"
#include "core/AdressListBean.h"
#include "core/BusinessChangeBean.h"
#include "core/BusinessRepBean.h"
#include "core/CarBasicResponse.h"
#include "core/CatalogueOperations.h"
#include "core/ContactOperations.h"
#include "core/DealerResponse.h"
#include "core/EdReq.h"
#include "core/EntityHelper.h"
#include "core/HttpRequest.h"
#include "core/ImageHttpRequest.h"
#include "core/LeadOperations.h"
#include "core/ListingOperations.h"
#include "core/NewCarBean.h"
#include "core/PublishOperations.h"
#include "core/RecordClass.h"
#include "core/ServiceFlag.h"
#include "core/ServiceNumber.h"
#include "core/Session.h"
#include "core/StatisticsOperations.h"
#include "platform/Folders.h"
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A typed completion that hands an operation's outcome on to `d` (its success or failure and its
// text; the value was read before it arrives here).
template<typename T>
ResultBlock<T> relay(ApiCompletion d)
{
    // The typed value is not passed on: only the success with its message, or the failure, reaches
    // the completion that runOperation inspects.
    return [d](const Result<T> &r) {
        d(r ? ApiResult::successMessage(r.message()) : ApiResult::failure(r.failure()));
    };
}

// One entry of the target: `run` gets the variant byte and the body, which is the input minus its
// two leading bytes.
struct Consumer
{
    const char *name;
    std::function<void(quint8 variant, const QByteArray &body)> run;
};

// Keeps the readers' answers alive; unsigned, so that adding them up wraps instead of being
// undefined.
volatile quint64 g_sink = 0;

void sinkOne(quint64 value)
{
    g_sink = g_sink + value;
}

// Each argument is widened to qint64 first, so ints and bools keep their value before the unsigned
// cast; e.g. -1 adds 2^64 − 1, which subtracts one modulo 2^64.
template<typename... Values>
void sink(Values... values)
{
    (sinkOne(quint64(qint64(values))), ...);
}

// Puts one value through three readers, its text form, ServiceNumber::integer64 and
// ServiceFlag::isTrue, so every field a consumer reaches is read each of these ways.
void touch(const QVariant &v)
{
    sink(v.toString().size(), ServiceNumber::integer64(v), ServiceFlag::isTrue(v));
}

// Reads every field of the record through touch(), then both dictionary forms and isDr(), so the
// mapping code runs over whatever the reply put into the record.
void touchRecord(const BaseBean &record)
{
    for (const auto &field : EntityHelper::entityToFields(record))
        touch(field.second);
    sink(EntityHelper::entityToDictionary(record).size(), EntityHelper::entityUtf8ToDictionary(record).size(),
         record.isDr());
}

// Computed once on first use; the variant byte indexes it modulo its size, and capture_corpus
// writes byte i for the i-th name of this same list.
const QStringList &recordClasses()
{
    static const QStringList names = RecordClass::registeredNames();
    return names;
}

// Runs one operation against `body` answered with `status`, until its completion (or the
// renewal it started) is done.
void runOperation(quint8 variant, const QByteArray &body, const std::function<void(ApiCompletion)> &start)
{
    // Half the variants answer 200 and the rest 500, 503, 302 or 404: variant 9 gives 9 % 8 = 1,
    // status 200; variant 6 gives 302.
    static const int statuses[] = {200, 200, 200, 200, 500, 503, 302, 404};
    const int status = statuses[variant % std::size(statuses)];
    // The shared client serves every input, so its renewal state is reset first; the stub ignores
    // the call, so every request of this run, a renewal's login included, gets the same status and
    // body.
    HttpRequest *client = HttpRequest::sharedHttpRequest();
    client->resetRenewalState();
    client->setReplyStubForTesting([status, body](const ApiCall &) { return std::make_pair(status, body); });
    // Shared with the callbacks: one that comes late (after the renewal's signal) must not
    // write into a finished call of this function.
    struct State
    {
        bool done = false;
        bool renewed = false; // a token renewal tells its success by the signal only
    };
    const auto state = std::make_shared<State>();
    // A renewal's outcome arrives only on tokenRenewed, so the signal also ends the wait; the
    // connection is dropped afterwards so later inputs never set this state.
    const QMetaObject::Connection renewal =
        QObject::connect(client, &HttpRequest::tokenRenewed, [state](bool) { state->renewed = true; });
    start([state](const ApiResult &result) {
        state->done = true;
        touch(result.payload());
        sink(result.message().size());
    });
    QElapsedTimer clock;
    clock.start();
    // Waits until the completion ran or a renewal was signalled, and no renewal is still under
    // way, for at most 2 seconds, handling events for up to 10 ms a round; a stale-token reply
    // thus keeps the loop going while isRenewingToken() is true.
    while ((!(state->done || state->renewed) || client->isRenewingToken()) && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Whatever the call still posted runs now, not during the next input.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QObject::disconnect(renewal);
    // Neither ending within the wait counts as a finding: qFatal aborts, and the fuzzer records
    // this input as a crash.
    if (!state->done && !state->renewed)
        qFatal("fuzz_replies: an operation ended without its completion");
}

std::vector<Consumer> &consumers()
{
    // Built once on first call; the push_back order is the selector order, so inserting an entry
    // shifts the selector of every later one and stored corpus inputs then reach a different
    // consumer.
    static std::vector<Consumer> list = [] {
        std::vector<Consumer> c;
        // Reads the body as both envelope types and puts every top-level value through each value
        // reader; when Result is an object, its keys also go through
        // HttpRequest::dateWithDateName.
        c.push_back({"envelopes", [](quint8, const QByteArray &body) {
                         const DealerResponse r = DealerResponse::fromBody(body);
                         sink(r.status(), r.statusText().size(), r.msg().size(), r.isSuccess(),
                              r.isStaleToken(), r.totalCount(), r.hasTotalCount());
                         touch(r.resultVariant());
                         for (const QString &key : r.root().keys()) {
                             touch(DealerResponse::toVariant(r.root().value(key)));
                             sink(DealerResponse::integerValue(r.root().value(key)),
                                  DealerResponse::textValue(r.root().value(key)).size());
                         }
                         if (r.result().isObject()) {
                             for (const QString &key : r.result().toObject().keys())
                                 touch(HttpRequest::dateWithDateName(key, r));
                         }
                         const CarBasicResponse cb = CarBasicResponse::fromBody(body);
                         sink(cb.result(), cb.isSuccess());
                         touch(cb.dataVariant());
                     }});
        // The variant picks the record class; the page is built from the parsed envelope and every
        // row that is not null is read field by field.
        c.push_back({"page builder", [](quint8 variant, const QByteArray &body) {
                         const QString cls = recordClasses().at(variant % recordClasses().size());
                         const EdReqPtr page =
                             HttpRequest::dateWithWantClass(cls, DealerResponse::fromBody(body));
                         sink(page->TotalCount(), page->pageCount());
                         for (const BeanPtr &row : page->dataArray()) {
                             if (row)
                                 touchRecord(*row);
                         }
                     }});
        // The body is a bare JSON value, as capture_corpus stores a page's Result array, read as
        // one record, as a list of records and as a converted value.
        c.push_back({"record mapping", [](quint8 variant, const QByteArray &body) {
                         const QString cls = recordClasses().at(variant % recordClasses().size());
                         const QJsonValue value = EntityHelper::JSONValue(body);
                         if (const BeanPtr one = EntityHelper::getPersonnalBean(value, cls))
                             touchRecord(*one);
                         for (const BeanPtr &row : EntityHelper::getPropDict(value, cls)) {
                             if (row)
                                 touchRecord(*row);
                         }
                         touch(EntityHelper::convertJsonValue(value));
                     }});
        // Wraps an operation as a consumer whose variant picks the stubbed status and whose body
        // is the stubbed reply; `c` is captured by reference, which holds because op runs only
        // while the list is built.
        const auto op = [&c](const char *name, std::function<void(ApiCompletion)> start) {
            c.push_back({name, [start](quint8 variant, const QByteArray &body) {
                             runOperation(variant, body, start);
                         }});
        };
        op("login", [](ApiCompletion d) {
            AccountOperations::login(QStringLiteral("demo"), QStringLiteral("pw"), relay<void>(d));
        });
        op("gettoken", [](ApiCompletion d) { AccountOperations::gettoken(relay<void>(d)); });
        op("getVerson", [](ApiCompletion d) { AccountOperations::getVerson(relay<AppVersionRecord>(d)); });
        op("getTall", [](ApiCompletion d) { AccountOperations::getTall(relay<void>(d)); });
        op("getadinfo", [](ApiCompletion d) { AccountOperations::getadinfo(relay<Advertisement>(d)); });
        op("codeLogin", [](ApiCompletion d) {
            AccountOperations::codeLogin(QStringLiteral("client"), QStringLiteral("127.0.0.1:8808"),
                                         relay<void>(d));
        });
        op("getMainCarList", [](ApiCompletion d) {
            CatalogueOperations::getMainCarList(relay<QList<CatalogueBrandGroup>>(d));
        });
        // Fixed argument ids are enough: the stub answers any request alike, so only the reply
        // varies between inputs.
        op("getChexiCarList", [](ApiCompletion d) {
            CatalogueOperations::getChexiCarList(QStringLiteral("1"), relay<QList<CatalogueSeriesGroup>>(d));
        });
        op("getChexingCarList", [](ApiCompletion d) {
            CatalogueOperations::getChexingCarList(QStringLiteral("1"), relay<QList<CatalogueModel>>(d));
        });
        op("linkmanList",
           [](ApiCompletion d) { ContactOperations::linkmanList(relay<QList<AdressListBeanPtr>>(d)); });
        op("editLinkMan",
           [](ApiCompletion d) { ContactOperations::editLinkManWithDate(AdressListBean(), relay<void>(d)); });
        op("getdestpl", [](ApiCompletion d) { ContactOperations::getdestpl(relay<QString>(d)); });
        op("savedestpl", [](ApiCompletion d) {
            ContactOperations::savedestplWithDestpl(QStringLiteral("t"), relay<void>(d));
        });
        op("GetBusinessList",
           [](ApiCompletion d) { LeadOperations::GetBusinessList(BusinessRepBean(), relay<LeadPage>(d)); });
        op("UpdateBusinessState", [](ApiCompletion d) {
            LeadOperations::UpdateBusinessState(BusinessChangeBean(), relay<void>(d));
        });
        op("getCarList", [](ApiCompletion d) {
            ListingOperations::getCarList(ListingState::OnSale, 1, relay<ListingPage>(d));
        });
        op("getPageOneCarList draft", [](ApiCompletion d) {
            ListingOperations::getPageOneCarList(ListingState::Draft, relay<ListingPage>(d));
        });
        op("searchCarList", [](ApiCompletion d) {
            ListingOperations::searchCarList(ListingState::Expired, 1, QStringLiteral("a"),
                                             relay<ListingPage>(d));
        });
        op("GetCarDetail", [](ApiCompletion d) {
            ListingOperations::GetCarDetail(QStringLiteral("1"), relay<CarMoreDeatilBeanPtr>(d));
        });
        op("GetPriceByCarIdAndCity", [](ApiCompletion d) {
            ListingOperations::GetPriceByCarIdAndCity(QStringLiteral("1"), relay<QString>(d));
        });
        op("GetCtconfig", [](ApiCompletion d) {
            ListingOperations::GetCtconfig(QStringLiteral("1"), relay<QList<BasicSetBeanPtr>>(d));
        });
        op("RefreshCar", [](ApiCompletion d) {
            ListingOperations::RefreshCarWithDadiId(QStringLiteral("1"), relay<void>(d));
        });
        op("UpdateDadiState", [](ApiCompletion d) {
            ListingOperations::UpdateDadiStateWithDadiId(QStringLiteral("1"), 1, relay<void>(d));
        });
        op("IsCanPublishCar", [](ApiCompletion d) { ListingOperations::IsCanPublishCar(relay<void>(d)); });
        op("getDealerCarCountCanRefresh",
           [](ApiCompletion d) { ListingOperations::getDealerCarCountCanRefresh(relay<int>(d)); });
        op("publish", [](ApiCompletion d) {
            PublishOperations::publish(NewCarBean::create(), 1, QString(), ListingState::None,
                                       relay<PublishOutcome>(d));
        });
        // The uploaded bytes are fixed; only the reply to the upload comes from the input.
        op("uploadpic", [](ApiCompletion d) {
            ImageHttpRequest::uploadpic(QByteArrayLiteral("\xff\xd8\xff\xd9"), relay<UploadedPhoto>(d));
        });
        op("getstatistics",
           [](ApiCompletion d) { StatisticsOperations::getstatistics(relay<StateListBeanPtr>(d)); });
        return c;
    }();
    return list;
}

// The temporary data root made in setUp, kept for the whole process so stored secrets and data
// have a folder.
QTemporaryDir *g_home = nullptr;

// Runs once before any input: the application object, logging switched off so the fuzzer's output
// is not flooded, a temporary data root, the secret backend reset onto it, and stored credentials.
void setUp()
{
    // Static because QCoreApplication needs argc and argv to stay valid for its whole lifetime.
    static int argc = 1;
    static char name[] = "fuzz_replies";
    static char *argv[] = {name, nullptr};
    qputenv("MORVALINE_SECRET_BACKEND", "file");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false;*.info=false");
    // Created with new and never deleted, so the application lives until the process ends.
    new QCoreApplication(argc, argv);
    g_home = new QTemporaryDir;
    Folders::setDataRootOverride(g_home->path());
    // Reset only once the data root override is in place, so the backend is set up afresh with the
    // temporary folder in effect.
    SecretStore::instance()->resetBackend();
    // Stored credentials, so that a stale-token reply renews (through the same stub).
    SecretStore::instance()->writeSecret(SecretStore::LoginUserName, QStringLiteral("demo"), nullptr, {});
    SecretStore::instance()->writeSecret(SecretStore::LoginPassword, QStringLiteral("pw"), nullptr, {});
    // Handles whatever the writes posted before the first input runs.
    QCoreApplication::processEvents();
}

} // namespace

// Names in consumers() order, so index i is selector 'A' + i; capture_corpus builds its selector
// bytes from this list.
QStringList fuzzReplyConsumers()
{
    QStringList names;
    for (const Consumer &c : consumers())
        names << QString::fromLatin1(c.name);
    return names;
}

QStringList fuzzReplyRecordClasses()
{
    return recordClasses();
}

// Called once before the first input, by libFuzzer or by the replay driver alike.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Inputs shorter than the two header bytes are ignored; a two-byte input runs its consumer on
    // an empty body.
    if (size < 2)
        return 0;
    const std::vector<Consumer> &list = consumers();
    // The selector is taken relative to 'A' in eight-bit arithmetic, then wrapped by the list
    // size: 'D' picks 3, login, while '@' becomes 255, and with the 31 entries listed 255 % 31 = 7
    // picks getadinfo.
    const Consumer &consumer = list[size_t(quint8(data[0] - 'A')) % list.size()];
    const QByteArray body(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    consumer.run(quint8(data[1]), body);
    return 0;
}
