// The outcome of an operation and its delivery: a completion hears the outcome, typed
// completions hear it typed, and the one delivery helper hands it over once, on the main thread,
// on a later turn, and not at all once the asking object is gone.

#include "core/ApiResult.h"
#include "core/EdReq.h"
#include "tests/support/MainQueueTurn.h"
#include "tests/support/Waits.h"

#include <QThread>
#include <QtTest>

#include <memory>
#include <optional>

// Registers ApiResult as a metatype so it can serve as a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(ApiResult)

class tst_ApiResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completionsHearTheOutcome_data();
    void completionsHearTheOutcome();
    void typedPayload();
    void typedCompletionsHearTheOutcome_data();
    void typedCompletionsHearTheOutcome();
    void deliveredOnceOnALaterTurnUnlessTheGuardIsGone_data();
    void deliveredOnceOnALaterTurnUnlessTheGuardIsGone();
    void emptyCompletionsHearNothing();
};

// Rows cover a map payload, an empty map, text only, text with a payload, a bare success, a
// failure with text, and a default-constructed ApiResult. The last row is expected to read as a
// failure with an empty message.
void tst_ApiResult::completionsHearTheOutcome_data()
{
    QTest::addColumn<ApiResult>("result");
    QTest::addColumn<bool>("succ");
    QTest::addColumn<QString>("message");

    const QVariantMap ad{{QStringLiteral("adurl"), QStringLiteral("http://x/a.jpg")}};
    QTest::newRow("payload") << ApiResult::success(ad) << true << QString();
    QTest::newRow("empty map payload") << ApiResult::success(QVariantMap()) << true << QString();
    QTest::newRow("text only") << ApiResult::successMessage(QStringLiteral("登录成功")) << true
                               << QStringLiteral("登录成功");
    QTest::newRow("text with payload")
        << ApiResult::successMessage(QStringLiteral("能发"), 3) << true << QStringLiteral("能发");
    QTest::newRow("nothing") << ApiResult::success() << true << QString();
    QTest::newRow("failure") << ApiResult::failure(QStringLiteral("获取列表失败,请检查网络")) << false
                             << QStringLiteral("获取列表失败,请检查网络");
    QTest::newRow("failure without text") << ApiResult() << false << QString();
}

// Calls the completion directly and checks that it runs exactly once and passes the success flag,
// message and payload through unchanged.
void tst_ApiResult::completionsHearTheOutcome()
{
    QFETCH(ApiResult, result);
    QFETCH(bool, succ);
    QFETCH(QString, message);

    ApiResult heard;
    int heardCalls = 0;
    const ApiCompletion completion = [&](const ApiResult &r) {
        heard = r;
        ++heardCalls;
    };
    completion(result);

    QCOMPARE(heardCalls, 1);
    QCOMPARE(heard.isSuccess(), succ);
    QCOMPARE(heard.message(), message);
    QCOMPARE(heard.payload(), result.payload());
}

// A payload wrapped in a QVariant is read back with value<T>. The matching type returns the same
// pointer, a different type gives an empty QString, and a failure yields a null EdReqPtr.
void tst_ApiResult::typedPayload()
{
    const EdReqPtr page = EdReqPtr::create();
    const ApiResult result = ApiResult::success(QVariant::fromValue(page));
    QCOMPARE(result.value<EdReqPtr>(), page);
    QVERIFY(result.value<QString>().isEmpty());
    QVERIFY(!ApiResult::failure(QStringLiteral("x")).value<EdReqPtr>());
}

// The kind column is stored as an int. Success rows expect FailureKind::Unknown, and number is the
// int payload a success carries.
void tst_ApiResult::typedCompletionsHearTheOutcome_data()
{
    QTest::addColumn<ApiResult>("result");
    QTest::addColumn<bool>("succ");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");

    QTest::newRow("value") << ApiResult::success(7) << true << 7 << QString() << int(FailureKind::Unknown);
    QTest::newRow("value with the service's text")
        << ApiResult::successMessage(QStringLiteral("能发"), 3) << true << 3 << QStringLiteral("能发")
        << int(FailureKind::Unknown);
    QTest::newRow("refused") << ApiResult::failure(QStringLiteral("账号或密码错误"), FailureKind::Refused)
                             << false << 0 << QStringLiteral("账号或密码错误") << int(FailureKind::Refused);
    QTest::newRow("no network") << ApiResult::failure(QStringLiteral("获取列表失败,请检查网络"),
                                                      FailureKind::Transport)
                                << false << 0 << QStringLiteral("获取列表失败,请检查网络")
                                << int(FailureKind::Transport);
    QTest::newRow("photos refused") << ApiResult::failure(ApiFailure{FailureKind::PhotosRefused,
                                                                     QStringLiteral("图片信息有误")})
                                    << false << 0 << QStringLiteral("图片信息有误")
                                    << int(FailureKind::PhotosRefused);
    QTest::newRow("failure without a kind")
        << ApiResult() << false << 0 << QString() << int(FailureKind::Unknown);
}

// Each row goes through three typed completions: one reads the int payload, one makes a QString
// from the payload doubled (a payload of 3 gives "6"), and one carries no value. The comma in each
// lambda stores the result and then counts the call.
void tst_ApiResult::typedCompletionsHearTheOutcome()
{
    QFETCH(ApiResult, result);
    QFETCH(bool, succ);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(int, kind);

    // A value read from the payload, a value made by the operation, and no value at all.
    std::optional<Result<int>> read;
    std::optional<Result<QString>> made;
    std::optional<Result<void>> done;
    int calls = 0;
    typedCompletion<int>([&](const Result<int> &r) { read = r, ++calls; })(result);
    typedCompletion<QString>([&](const Result<QString> &r) { made = r, ++calls; },
                             [](const ApiResult &r) { return QString::number(r.value<int>() * 2); })(result);
    typedCompletion(DoneBlock([&](const Result<void> &r) { done = r, ++calls; }))(result);

    QCOMPARE(calls, 3);
    QCOMPARE(read->isSuccess(), succ);
    QCOMPARE(made->isSuccess(), succ);
    QCOMPARE(done->isSuccess(), succ);
    QCOMPARE(read->message(), message);
    QCOMPARE(made->message(), message);
    QCOMPARE(done->message(), message);
    // Values are compared only on success. On failure each completion must report the row's kind,
    // and the valueless one's failure must also carry the message.
    if (succ) {
        QCOMPARE(read->value(), number);
        QCOMPARE(made->value(), QString::number(number * 2));
    } else {
        QCOMPARE(int(read->failure().kind), kind);
        QCOMPARE(int(made->failure().kind), kind);
        QCOMPARE(int(done->failure().kind), kind);
        QCOMPARE(done->failure().message, message);
    }
    // An empty typed completion hears nothing and is empty.
    QVERIFY(!typedCompletion<int>(ResultBlock<int>()));
    QVERIFY(!typedCompletion(DoneBlock()));
}

// The guard column is "none" (a null guard), "alive", or the point at which the guarding object is
// destroyed. The calls column is how many deliveries should be heard.
void tst_ApiResult::deliveredOnceOnALaterTurnUnlessTheGuardIsGone_data()
{
    QTest::addColumn<QString>("guard");
    QTest::addColumn<bool>("fromWorker");
    QTest::addColumn<int>("calls");
    QTest::newRow("no guard") << "none" << false << 1;
    QTest::newRow("guard alive") << "alive" << false << 1;
    QTest::newRow("guard alive, asked from a worker thread") << "alive" << true << 1;
    QTest::newRow("guard gone before the turn") << "gone before turn" << false << 0;
    QTest::newRow("guard gone before the result was ready") << "gone before delivery" << false << 0;
}

void tst_ApiResult::deliveredOnceOnALaterTurnUnlessTheGuardIsGone()
{
    QFETCH(QString, guard);
    QFETCH(bool, fromWorker);
    QFETCH(int, calls);

    auto screen = std::make_unique<QObject>();
    // The guard is taken when the operation starts, like an operation's `guard` argument.
    const MainQueue::Guard taken(guard == QLatin1String("none") ? nullptr : screen.get());
    // Destroying the screen here, before deliverApiResult is called, must already stop the
    // delivery.
    if (guard == QLatin1String("gone before delivery"))
        screen.reset();

    int heard = 0;
    bool onMainThread = false;
    const ApiCompletion done = [&](const ApiResult &r) {
        ++heard;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        QVERIFY(r.isSuccess());
    };
    // The worker is joined before the checks, yet the completion must still run on the main
    // thread.
    if (fromWorker) {
        std::unique_ptr<QThread> worker(
            QThread::create([&] { deliverApiResult(taken, done, ApiResult::success(1)); }));
        worker->start();
        QVERIFY(worker->wait(LongWaitMs));
    } else {
        deliverApiResult(taken, done, ApiResult::success(1));
    }
    // Delivery is posted, so even after the worker has finished, nothing has been heard yet.
    QCOMPARE(heard, 0); // never inside the call
    // The screen is destroyed after the delivery was posted but before its turn, so the posted
    // delivery must be dropped.
    if (guard == QLatin1String("gone before turn"))
        screen.reset();

    // The delivery was posted before this turn: it has run, or has been dropped, by its end.
    QVERIFY(mainQueueTurn());
    QCOMPARE(heard, calls);
    // The thread is checked only when the completion actually ran.
    if (calls)
        QVERIFY(onMainThread);
}

// Delivering to an omitted completion, an empty ApiResultBlock, or an empty typed DoneBlock must
// not crash. Empty ApiCompletion objects test false.
void tst_ApiResult::emptyCompletionsHearNothing()
{
    // Completions left out ({}), or given as an empty function, are skipped.
    deliverApiResult({}, {}, ApiResult::success());
    deliverApiResult({}, ApiResultBlock(), ApiResult::failure(QStringLiteral("x")));
    deliverApiResult({}, typedCompletion(DoneBlock()), ApiResult::failure(QStringLiteral("x")));
    QVERIFY(!ApiCompletion(ApiResultBlock()));
    QVERIFY(!ApiCompletion());
    // A main-queue turn after the deliveries shows that whatever they posted runs without effect
    // or error.
    QVERIFY(mainQueueTurn()); // nothing posted for them runs (or breaks) on a later turn
}

// Runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_ApiResult)
#include "tst_ApiResult.moc"
