/*
 * Checks the service clients that keep what they are asked for in memory, and for analytics and
 * feedback also in a log file. Analytics writes one line per event with the name as the second
 * tab-separated field, and later clients append to an existing log. Feedback writes each post as
 * one JSON line. The push client's badge signals only on a real change. The share client copies
 * its pending data into a request when a sheet is presented and then starts empty. The tests read
 * files only after flush, so all queued lines are on disk.
 */
#include "platform/AnalyticsClient.h"
#include "platform/FeedbackClient.h"
#include "platform/PerformanceMonitor.h"
#include "platform/PushClient.h"
#include "platform/ShareClient.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The stand-ins of the phone's outside services: each keeps what it was asked, and the two
// that leave a trace on disk (analytics, feedback) write it in order, whole lines only.
class tst_PlatformServices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void analyticsEventsAreLoggedInOrder()
    {
        QTemporaryDir dir;
        // The log lies in a "sub" folder that does not exist yet; the file opening later shows the
        // client creates it.
        AnalyticsClient client(dir.filePath(QStringLiteral("sub/analytics.log")));
        // The key and policy number are kept as given, and no channel is set by starting.
        client.startWithAppKey(QStringLiteral("0123456789abcdef01234567"), 6);
        QVERIFY(client.isStarted());
        QCOMPARE(client.reportPolicy(), 6);
        QVERIFY(client.channelId().isEmpty());

        QSignalSpy spy(&client, &AnalyticsClient::eventRecorded);
        const QStringList names{QStringLiteral("clickAd"), QStringLiteral("saoma"),
                                QStringLiteral("clickShare")};
        // 300 calls give one signal and one kept event each, in call order.
        for (int round = 0; round < 100; ++round)
            for (const QString &name : names)
                client.event(name);
        QCOMPARE(spy.size(), 300);
        QCOMPARE(client.events().size(), 300);
        client.flush();

        QFile file(client.logFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 301); // the last one is the empty text after the final newline
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 300; ++i) {
            // Each line has two tab-separated fields with the event name second, and i % 3 checks
            // the names repeat in the order they were called.
            const QList<QByteArray> parts = lines.at(i).split('\t');
            QCOMPARE(parts.size(), 2);
            QCOMPARE(QString::fromUtf8(parts.at(1)), names.at(i % 3));
        }
    }

    void analyticsLogAppendsAcrossInstances()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("analytics.log"));
        {
            AnalyticsClient first(path);
            // The first client is destroyed before the second opens the same path. The second must
            // append, not truncate, so refreshCar survives and comes before businessCall.
            first.event(QStringLiteral("refreshCar"));
        } // destruction waits for the writer
        AnalyticsClient second(path);
        second.event(QStringLiteral("businessCall"));
        second.flush();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("\trefreshCar\n"));
        QVERIFY(text.indexOf("refreshCar") < text.indexOf("businessCall"));
    }

    void analyticsDefaultLogIsInTheDataFolder()
    {
        // The shared instance's default log lies under the folder named by MORVALINE_HOME.
        QVERIFY(AnalyticsClient::instance()->logFile().startsWith(qEnvironmentVariable("MORVALINE_HOME")));
    }

    void feedbackPostsAreKeptWhole()
    {
        QTemporaryDir dir;
        FeedbackClient client(dir.filePath(QStringLiteral("feedback.log")));
        QObject delegate;
        client.startWithAppKey(QStringLiteral("key"), &delegate);
        QCOMPARE(client.delegate(), &delegate);
        // The content holds a newline and a nested map with an empty phone, both of which must
        // survive the round trip.
        const QVariantMap post{
            {QStringLiteral("content"), QStringLiteral("某某车行：刹车\n很好")},
            {QStringLiteral("contact"), QVariantMap{{QStringLiteral("phone"), QStringLiteral("")}}}};
        client.post(post);
        client.post(post);
        client.flush();
        QCOMPARE(client.posts().size(), 2);

        QFile file(client.logFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Each post is one JSON line in which JSON escapes the inner newline. Two posts plus the
        // empty piece after the final newline give three pieces.
        QCOMPARE(lines.size(), 3); // a newline inside the text does not split a post
        const QJsonObject read = QJsonDocument::fromJson(lines.first()).object();
        // Reading back the first line must give the same map, nested part included.
        QCOMPARE(read.toVariantMap(), post);
    }

    void pushClientKeepsWhatItWasGiven()
    {
        PushClient push;
        QSignalSpy badge(&push, &PushClient::badgeNumberChanged);
        // The three flags together make 7, and registration keeps that value as given.
        push.registerForRemoteNotificationTypes(PushClient::Badge | PushClient::Sound | PushClient::Alert);
        QCOMPARE(push.registeredTypes(), 7);
        push.setupWithOptions({{QStringLiteral("k"), 1}});
        QVERIFY(push.isSetUp());
        push.registerDeviceToken(QByteArray::fromHex("0a0b"));
        QCOMPARE(push.deviceToken(), QByteArray::fromHex("0a0b"));
        push.handleRemoteNotification({{QStringLiteral("aps"), QStringLiteral("x")}});
        QCOMPARE(push.notifications().size(), 1);
        push.setApplicationIconBadgeNumber(3);
        // Setting the badge to its current value emits nothing, so the sequence 3, 3, 0 gives two
        // signals and ends at 0.
        push.setApplicationIconBadgeNumber(3);
        push.setApplicationIconBadgeNumber(0);
        QCOMPARE(badge.size(), 2);
        QCOMPARE(push.applicationIconBadgeNumber(), 0);
    }

    void performanceMonitorStartsWithoutCrashCollection()
    {
        PerformanceMonitor monitor;
        // Crash reporting starts on, and turning it off before start keeps it off once started.
        QVERIFY(monitor.isCrashReportEnabled());
        monitor.setCrashReportEnabled(false);
        monitor.startWithAppId(QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(monitor.isStarted());
        QVERIFY(!monitor.isCrashReportEnabled());
        QCOMPARE(monitor.appId(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    }

    void shareSheetSnapshotsTheDataSetBeforeIt()
    {
        ShareClient share;
        QObject screen;
        share.setWeChat(QStringLiteral("wxid"), QStringLiteral("secret"),
                        QStringLiteral("http://127.0.0.1/ad"));
        share.setWeChatMessageType(ShareClient::WeChatWeb);
        share.setSinaText(QStringLiteral("标题 @Morvaline 链接：http://127.0.0.1/ad"));
        share.setSmsText(QStringLiteral("标题"));
        const QStringList targets{ShareClient::TargetSina, ShareClient::TargetWxSession,
                                  ShareClient::TargetWxTimeline, ShareClient::TargetSms};
        // Presenting copies the data set so far into a request and clears the pending data, so the
        // later setSmsText reaches only pending data.
        share.presentSnsIconSheet(&screen, QString(), QStringLiteral("标题"), QImage(), targets);
        share.setSmsText(QStringLiteral("later"));

        QCOMPARE(share.requests().size(), 1);
        const ShareRequest sent = share.requests().first();
        QCOMPARE(sent.presenter.data(), &screen);
        QCOMPARE(sent.targets, targets);
        // The WeChatWeb message type is recorded in the request as 4.
        QCOMPARE(sent.weChatMessageType, 4);
        QCOMPARE(sent.weChatUrl, QStringLiteral("http://127.0.0.1/ad"));
        QCOMPARE(sent.smsText, QStringLiteral("标题")); // later changes do not reach a sent request
        // No delegate was given, so the request records none.
        QVERIFY(!sent.hasDelegate);
        QCOMPARE(share.pendingData().smsText, QStringLiteral("later"));
        // The next sheet carries what was set for it, nothing set for the first.
        share.presentSnsIconSheet(&screen, QString(), QStringLiteral("其他"), QImage(), targets);
        const ShareRequest next = share.requests().last();
        QCOMPARE(next.smsText, QStringLiteral("later"));
        QVERIFY(next.sinaText.isEmpty());
        QVERIFY(next.weChatUrl.isEmpty());
        // The second request holds only the SMS text set after the first sheet; the other fields
        // are back to empty and 0, and pending data is empty again.
        QCOMPARE(next.weChatMessageType, 0);
        QVERIFY(share.pendingData().smsText.isEmpty());
    }

    void shareClientAnswersOnlyItsOwnReturnAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ours");
        // Only the two app return addresses are answered, and the web address is not.
        QTest::newRow("wechat") << "wx1234567890://oauth?code=1" << true;
        QTest::newRow("weibo") << "wb2045436852://response" << true;
        QTest::newRow("web") << "http://127.0.0.1/" << false;
    }
    void shareClientAnswersOnlyItsOwnReturnAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, ours);
        ShareClient share;
        QCOMPARE(share.handleOpenUrl(QUrl(address)), ours);
        // Every address is recorded once, whether or not it was answered.
        QCOMPARE(share.handledUrls().size(), 1);
    }
};

QTEST_MAIN(tst_PlatformServices)
#include "tst_PlatformServices.moc"
