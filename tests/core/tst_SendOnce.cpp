// A request that changes the service's data goes out at most once: when the service reads it
// and the connection closes without an answer (a fresh connection, or a kept-alive one closed
// while the answer is held), the network layer must not send it again on a new connection. The
// caller gets a failure, and an outbox row sent so is failed and marked as may-have-been-sent;
// a row whose request never left (connection refused) is failed without the mark.

#include "OutboxSimFixture.h"

#include "core/ContactOperations.h"
#include "core/HttpRequest.h"
#include "core/LeadOperations.h"
#include "core/ListingOperations.h"
#include "core/PublishOperations.h"
#include "platform/Settings.h"
#include "tests/support/Waits.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace outboxtest;

namespace {

// A loopback dealer service that reads whole requests and counts them: it answers the first
// `answered` requests (kept alive), then closes the connection of each further one a moment
// after reading it, without a byte of answer.
class ClosingService
{
public:
    explicit ClosingService(int answered = 0) : m_answered(answered)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    bool start()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            return false;
        Settings::setOverride(Settings::DealerApiHost,
                              QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()));
        return true;
    }
    ~ClosingService() { Settings::clearOverrides(); }

    int requests = 0;
    int connections = 0;
    QList<QByteArray> received;

private:
    void serve(QTcpSocket *socket)
    {
        ++connections;
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            for (;;) {
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                qsizetype length = 0;
                for (const QByteArray &line : buffer->left(end).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (buffer->size() < end + 4 + length)
                    return;
                received.append(buffer->left(end + 4 + length));
                buffer->remove(0, end + 4 + length);
                if (++requests <= m_answered) {
                    const QByteArray body = R"({"Status":100,"Msg":"","Result":1})";
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: keep-alive\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    continue;
                }
                // Held a moment, then the connection goes without an answer.
                QTimer::singleShot(50, socket, [socket] { socket->disconnectFromHost(); });
                return;
            }
        });
    }

    QTcpServer m_server;
    int m_answered;
};

struct Heard
{
    int calls = 0;
    bool ok = false;
    ApiFailure failure;
};

template<typename T>
ResultBlock<T> into(Heard &heard)
{
    return [&heard](const Result<T> &r) {
        ++heard.calls;
        heard.ok = r.isSuccess();
        if (!r.isSuccess())
            heard.failure = r.failure();
    };
}

// Starts the changing operation named; returns the text of its failure without an answer.
QString startChange(const QString &operation, Heard &heard)
{
    if (operation == QLatin1String("publish")) {
        auto form = NewCarBean::create();
        form->setCarName(QStringLiteral("once"));
        PublishOperations::publish(form, 5, QString(), ListingState::None, into<PublishOutcome>(heard));
        return PublishOperations::FailureText;
    }
    if (operation == QLatin1String("outbox send")) {
        auto form = NewCarBean::create();
        form->setCarName(QStringLiteral("once"));
        PublishOperations::AddOrUpdateDadi(form, 1, into<PublishOutcome>(heard));
        return PublishOperations::FailureText;
    }
    if (operation == QLatin1String("photo upload")) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        PublishOperations::uploadpic(image, into<UploadedPhoto>(heard));
        return PublishOperations::UploadFailureText;
    }
    if (operation == QLatin1String("refresh")) {
        ListingOperations::RefreshCarWithDadiId(QStringLiteral("101"), into<void>(heard));
        return ListingOperations::RefreshFailureText;
    }
    if (operation == QLatin1String("state change")) {
        ListingOperations::UpdateDadiStateWithDadiId(QStringLiteral("101"), 4, into<void>(heard));
        return ListingOperations::StateFailureText;
    }
    if (operation == QLatin1String("lead call")) {
        auto change = BusinessChangeBean::create();
        change->setBid(QStringLiteral("7"));
        change->setOperateType(QStringLiteral("2"));
        LeadOperations::UpdateBusinessState(*change, into<void>(heard));
        return LeadOperations::FailureText;
    }
    if (operation == QLatin1String("new contact")) {
        auto contact = AdressListBean::create();
        contact->setLinkmanName(QStringLiteral("张三"));
        contact->setLinkmanMobile(QStringLiteral("13800138000"));
        ContactOperations::addLinkMan(*contact, into<void>(heard));
        return ContactOperations::EditFailureText;
    }
    if (operation == QLatin1String("template")) {
        ContactOperations::savedestplWithDestpl(QStringLiteral("车况良好"), into<void>(heard));
        return ContactOperations::TemplateSaveFailureText;
    }
    return QString();
}

} // namespace

class tst_SendOnce : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void changingRequestGoesOutOnce_data();
    void changingRequestGoesOutOnce();
    void changingRequestOnAKeptConnectionGoesOutOnce_data();
    void changingRequestOnAKeptConnectionGoesOutOnce();
    void bodyOnTheWireIsTheFormItself();
    void outboxRowTellsWhetherItsSendMayHaveArrived_data();
    void outboxRowTellsWhetherItsSendMayHaveArrived();
    void statusThatIsNoCodeLeavesAChangeUnknown_data();
    void statusThatIsNoCodeLeavesAChangeUnknown();
};

void tst_SendOnce::init()
{
    HttpRequest::sharedHttpRequest()->setRequestTimeoutMs(0);
}

// The text of a change whose connection closed after the request left: the service may have
// acted on it. Only a photo upload, which acts on nothing, is told as a plain failure; a
// listing's send says where the listing would be (a form without a state: the lists).
static QString lostAnswerText(const QString &operation, const QString &failureText)
{
    // Doing these twice is harmless: a spare photo file, the same template stored again.
    if (operation == QLatin1String("photo upload") || operation == QLatin1String("template"))
        return failureText;
    if (operation == QLatin1String("publish") || operation == QLatin1String("outbox send"))
        return PublishOperations::unknownText(ListingState::None);
    return HttpRequest::ResultUnknownText;
}

void tst_SendOnce::changingRequestGoesOutOnce_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *operation : {"publish", "outbox send", "photo upload", "refresh", "state change",
                                  "lead call", "new contact", "template"})
        QTest::newRow(operation) << QString::fromLatin1(operation);
}

void tst_SendOnce::changingRequestGoesOutOnce()
{
    QFETCH(QString, operation);
    OutboxHome home;
    signInAs(QStringLiteral("u1"));
    ClosingService service;
    QVERIFY(service.start());

    Heard heard;
    const QString failureText = startChange(operation, heard);
    QTRY_COMPARE_WITH_TIMEOUT(heard.calls, 1, LongWaitMs);
    // Any repeat comes before the network layer gives up: by the failure it has been counted.
    QCOMPARE(service.requests, 1);
    QCOMPARE(service.connections, 1);
    QVERIFY(!heard.ok);
    QCOMPARE(heard.failure.kind, FailureKind::ResultUnknown);
    QCOMPARE(heard.failure.message, lostAnswerText(operation, failureText));
    settleOutbox();
}

void tst_SendOnce::changingRequestOnAKeptConnectionGoesOutOnce_data()
{
    changingRequestGoesOutOnce_data();
}

void tst_SendOnce::changingRequestOnAKeptConnectionGoesOutOnce()
{
    QFETCH(QString, operation);
    OutboxHome home;
    signInAs(QStringLiteral("u1"));
    // The first request (a read) is answered on a kept-alive connection; the change goes out on
    // that same connection, which the service closes while it holds the answer.
    ClosingService service(1);
    QVERIFY(service.start());
    Heard read;
    ListingOperations::getDealerCarCountCanRefresh(into<int>(read));
    QTRY_COMPARE_WITH_TIMEOUT(read.calls, 1, LongWaitMs);
    QVERIFY(read.ok);

    Heard heard;
    const QString failureText = startChange(operation, heard);
    QTRY_COMPARE_WITH_TIMEOUT(heard.calls, 1, LongWaitMs);
    QCOMPARE(service.requests, 2);
    QVERIFY(!heard.ok);
    QCOMPARE(heard.failure.kind, FailureKind::ResultUnknown);
    QCOMPARE(heard.failure.message, lostAnswerText(operation, failureText));
    settleOutbox();
}

// The body goes out as it always did: only a changing GET gains an empty body's length.
void tst_SendOnce::bodyOnTheWireIsTheFormItself()
{
    OutboxHome home;
    signInAs(QStringLiteral("u1"));
    ClosingService service;
    QVERIFY(service.start());
    Heard heard;
    ApiCall call;
    call.method = "POST";
    call.path = QStringLiteral("dadibasic/savedestpl.api");
    call.signature = ApiCall::Signature::None;
    call.form = FormFields{{QStringLiteral("dvaid"), QStringLiteral("1")},
                           {QStringLiteral("destpl"), QStringLiteral("好 车")}};
    call.done = typedCompletion(into<void>(heard));
    HttpRequest::sharedHttpRequest()->send(std::move(call));
    QTRY_COMPARE_WITH_TIMEOUT(heard.calls, 1, LongWaitMs);
    QCOMPARE(service.received.size(), 1);
    const QByteArray request = service.received.first();
    const QByteArray body = FormEncoder::encode(FormFields{
        {QStringLiteral("dvaid"), QStringLiteral("1")}, {QStringLiteral("destpl"), QStringLiteral("好 车")}});
    QVERIFY(request.endsWith("\r\n\r\n" + body));
    QVERIFY(request.contains("\r\nContent-Type: " + FormEncoder::contentType() + "\r\n"));
    QVERIFY(request.contains("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"));
    QCOMPARE(request.count("Content-Length"), 1);
}

void tst_SendOnce::outboxRowTellsWhetherItsSendMayHaveArrived_data()
{
    QTest::addColumn<bool>("serviceListens");
    QTest::addColumn<QString>("mark");
    QTest::newRow("answer lost") << true << QStringLiteral("1");
    QTest::newRow("connection refused") << false << QStringLiteral("<NULL>");
}

void tst_SendOnce::outboxRowTellsWhetherItsSendMayHaveArrived()
{
    QFETCH(bool, serviceListens);
    QFETCH(QString, mark);
    OutboxHome home;
    signInAs(QStringLiteral("u1"));
    auto listing = makeListing(QStringLiteral("once"), QStringLiteral("3"), CarDBControl::Waiting);
    QVERIFY(CarDBControl::SaveCarBeanToDb(listing));
    ClosingService service;
    if (serviceListens) {
        QVERIFY(service.start());
    } else {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        Settings::setOverride(Settings::DealerApiHost,
                              QStringLiteral("127.0.0.1:%1").arg(closed.serverPort()));
    }

    Heard heard;
    QVERIFY(sendWaitingRow(listing->id(), into<PublishOutcome>(heard)));
    QTRY_COMPARE_WITH_TIMEOUT(heard.calls, 1, LongWaitMs);
    QVERIFY(!heard.ok);
    QCOMPARE(heard.failure.kind, serviceListens ? FailureKind::ResultUnknown : FailureKind::Transport);
    // A lost answer is told as such, naming the list the draft would be in.
    QCOMPARE(heard.failure.message, serviceListens ? PublishOperations::unknownText(ListingState::Draft)
                                                   : PublishOperations::FailureText);
    QCOMPARE(service.requests, serviceListens ? 1 : 0);
    RawDb raw;
    QCOMPARE(
        raw.scalar(QStringLiteral("SELECT SUBMITTYPE FROM TB_CARMOREDEATIL WHERE ID = ?"), listing->id()),
        CarDBControl::Failed);
    QCOMPARE(raw.scalar(QStringLiteral("SELECT MAYHAVEBEENSENT FROM TB_CARMOREDEATIL WHERE ID = ?"),
                        listing->id()),
             mark);
}

void tst_SendOnce::statusThatIsNoCodeLeavesAChangeUnknown_data()
{
    QTest::addColumn<QByteArray>("status"); // the answer's Status as JSON; null: no Status
    QTest::addColumn<bool>("refused");
    // Only a number, or a text holding an integer, other than 100 is the service's refusal.
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("7.5") << QByteArray("7.5") << true;
    QTest::newRow("text 0") << QByteArray(R"("0")") << true;
    QTest::newRow("text 7 and words") << QByteArray(R"(" 7 busy")") << true;
    // Anything else may follow a change the service made.
    QTest::newRow("no Status") << QByteArray() << false;
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("empty text") << QByteArray(R"("")") << false;
    QTest::newRow("object") << QByteArray("{}") << false;
    QTest::newRow("true") << QByteArray("true") << false;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("[100]") << QByteArray("[100]") << false;
    QTest::newRow("text without an integer") << QByteArray(R"("失败")") << false;
    QTest::newRow("text of a sign only") << QByteArray(R"(" -")") << false;
}

// The service sells a car and answers the change with an envelope whose Status is of the given
// kind: the dealer hears a refusal only where the service refused; any other answer leaves the
// result unknown. A read answered so is still told as the service's refusal.
void tst_SendOnce::statusThatIsNoCodeLeavesAChangeUnknown()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, refused);
    SimOutbox s;
    QVERIFY(s.start());
    const QString id = s.hooks().listings(s.dvaId, 1).first().value(QStringLiteral("DadiID")).toString();
    QVERIFY(!id.isEmpty());
    const QByteArray body =
        "{" + (status.isNull() ? QByteArray() : "\"Status\":" + status + ",") + "\"Msg\":\"车源不存在\"}";

    s.sim().failNext(QStringLiteral("dadibasic/UpdateDadiState.api"), sim::SimFault::actThenReply(200, body));
    Heard change;
    ListingOperations::UpdateDadiStateWithDadiId(id, 4, into<void>(change));
    QTRY_COMPARE_WITH_TIMEOUT(change.calls, 1, LongWaitMs);
    QCOMPARE(s.hooks().listing(s.dvaId, id)->value(QStringLiteral("DadiStatus")).toInt(), 4);
    QVERIFY(!change.ok);
    QCOMPARE(change.failure.kind, refused ? FailureKind::Refused : FailureKind::ResultUnknown);
    QCOMPARE(change.failure.message, refused ? QStringLiteral("车源不存在") : HttpRequest::ResultUnknownText);

    s.sim().failNext(QStringLiteral("dadibasic/getDealerCarCountCanRefresh.api"),
                     sim::SimFault::reply(200, body));
    Heard read;
    ListingOperations::getDealerCarCountCanRefresh(into<int>(read));
    QTRY_COMPARE_WITH_TIMEOUT(read.calls, 1, LongWaitMs);
    QVERIFY(!read.ok);
    QCOMPARE(read.failure.kind, FailureKind::Refused);
    QCOMPARE(read.failure.message, QStringLiteral("车源不存在"));
}

QTEST_MAIN(tst_SendOnce)
#include "tst_SendOnce.moc"
