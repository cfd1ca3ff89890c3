#include "platform/Settings.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QTest>

class tst_Settings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void environmentNames_data();
    void environmentNames();
    void demoDefaults();
    void precedence_data();
    void precedence();
    void cipherValues_data();
    void cipherValues();
    void webDeskHostsList();
    void replyLimitsAndDeadline_data();
    void replyLimitsAndDeadline();

private:
    void writeIni(const QString &body);
    void unsetEnvironment();
    TempHome *m_home = nullptr;
    QString m_iniPath;
};

void tst_Settings::init()
{
    m_home = new TempHome;
    m_iniPath = m_home->path() + QStringLiteral("/test.ini");
    qputenv("MORVALINE_SETTINGS", m_iniPath.toUtf8());
    unsetEnvironment();
    Settings::reload();
}

void tst_Settings::cleanup()
{
    unsetEnvironment();
    qunsetenv("MORVALINE_SETTINGS");
    Settings::reload();
    delete m_home;
    m_home = nullptr;
}

void tst_Settings::unsetEnvironment()
{
    for (const QString &name : Settings::names())
        qunsetenv(Settings::environmentVariable(name).toLatin1().constData());
}

void tst_Settings::writeIni(const QString &body)
{
    QFile file(m_iniPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(body.toUtf8());
    file.close();
    Settings::reload();
}

void tst_Settings::environmentNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("variable");
    QTest::newRow("dealer host") << Settings::DealerApiHost << "MORVALINE_DEALER_API_HOST";
    QTest::newRow("catalogue host") << Settings::CarBasicInfoHost << "MORVALINE_CAR_BASIC_INFO_HOST";
    QTest::newRow("api key") << Settings::ApiSignKey << "MORVALINE_API_SIGN_KEY";
    QTest::newRow("catalogue key") << Settings::CarBasicSignKey << "MORVALINE_CAR_BASIC_SIGN_KEY";
    QTest::newRow("cipher key") << Settings::PasswordCipherKey << "MORVALINE_PASSWORD_CIPHER_KEY";
    QTest::newRow("cipher iv") << Settings::PasswordCipherIv << "MORVALINE_PASSWORD_CIPHER_IV";
    QTest::newRow("web desk") << Settings::WebDeskHosts << "MORVALINE_WEB_DESK_HOSTS";
    QTest::newRow("wechat id") << Settings::WeChatAppId << "MORVALINE_WE_CHAT_APP_ID";
    QTest::newRow("camera frames") << Settings::CameraFrames << "MORVALINE_CAMERA_FRAMES";
    QTest::newRow("reply limit") << Settings::ReplyLimitKilobytes << "MORVALINE_REPLY_LIMIT_KILOBYTES";
    QTest::newRow("photo reply limit")
        << Settings::PhotoReplyLimitKilobytes << "MORVALINE_PHOTO_REPLY_LIMIT_KILOBYTES";
    QTest::newRow("deadline") << Settings::RequestDeadlineSeconds << "MORVALINE_REQUEST_DEADLINE_SECONDS";
    QTest::newRow("upload rate") << Settings::UploadMinKilobytesPerSecond
                                 << "MORVALINE_UPLOAD_MIN_KILOBYTES_PER_SECOND";
    QTest::newRow("sign-in deadline")
        << Settings::SignInDeadlineSeconds << "MORVALINE_SIGN_IN_DEADLINE_SECONDS";
}

void tst_Settings::environmentNames()
{
    QFETCH(QString, name);
    QFETCH(QString, variable);
    QCOMPARE(Settings::environmentVariable(name), variable);
}

void tst_Settings::demoDefaults()
{
    QCOMPARE(Settings::dealerApiHost(), QStringLiteral("127.0.0.1:8808"));
    QCOMPARE(Settings::carBasicInfoHost(), QStringLiteral("127.0.0.1:8808"));
    QCOMPARE(Settings::apiSignKey(), QStringLiteral("6F1C2A9E-3B7D-4E58-9A21-C0D4E7F81B36"));
    QCOMPARE(Settings::carBasicSignKey(), QStringLiteral("mv7Qk2Lp9x"));
    QCOMPARE(Settings::passwordCipherKey(), QByteArray("mvDes#8k"));
    QCOMPARE(Settings::passwordCipherIv(), QByteArray::fromHex("1234567890ABCDEF"));
    QCOMPARE(Settings::webDeskHosts(), QStringList{QStringLiteral("127.0.0.1:8808")});
    QCOMPARE(Settings::analyticsAppKey().size(), 24);
    QCOMPARE(Settings::performanceAppId().size(), 32);
}

void tst_Settings::precedence_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("env");
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << ""
                             << ""
                             << ""
                             << "127.0.0.1:8808";
    QTest::newRow("ini") << "10.0.0.1:80"
                         << ""
                         << ""
                         << "10.0.0.1:80";
    QTest::newRow("env over ini") << "10.0.0.1:80"
                                  << "127.0.0.1:9000"
                                  << ""
                                  << "127.0.0.1:9000";
    QTest::newRow("override over env") << "10.0.0.1:80"
                                       << "127.0.0.1:9000"
                                       << "127.0.0.1:7000"
                                       << "127.0.0.1:7000";
}

void tst_Settings::precedence()
{
    QFETCH(QString, ini);
    QFETCH(QString, env);
    QFETCH(QString, override);
    QFETCH(QString, expected);
    if (!ini.isEmpty())
        writeIni(QStringLiteral("[morvaline]\nDealerApiHost=%1\n").arg(ini));
    if (!env.isEmpty())
        qputenv("MORVALINE_DEALER_API_HOST", env.toUtf8());
    if (!override.isEmpty())
        Settings::setOverride(Settings::DealerApiHost, override);
    QCOMPARE(Settings::dealerApiHost(), expected);
    // Other settings keep their defaults.
    QCOMPARE(Settings::carBasicInfoHost(), QStringLiteral("127.0.0.1:8808"));
}

void tst_Settings::cipherValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("iv");
    QTest::addColumn<QByteArray>("expectedKey");
    QTest::addColumn<QByteArray>("expectedIv");
    QTest::newRow("valid") << "abcdefgh"
                           << "0102030405060708" << QByteArray("abcdefgh")
                           << QByteArray::fromHex("0102030405060708");
    // Malformed values fall back to the built-in ones (with a warning) instead of feeding the
    // cipher a key or IV of the wrong length.
    QTest::newRow("short key, odd iv")
        << "abc"
        << "XYZ" << QByteArray("mvDes#8k") << QByteArray::fromHex("1234567890ABCDEF");
    QTest::newRow("lower-case iv") << "abcdefgh"
                                   << "0a0b0c0d0e0f1a2b" << QByteArray("abcdefgh")
                                   << QByteArray::fromHex("0a0b0c0d0e0f1a2b");
    QTest::newRow("iv with a letter past f")
        << "abcdefgh"
        << "0102030405060G08" << QByteArray("abcdefgh") << QByteArray::fromHex("1234567890ABCDEF");
    QTest::newRow("iv of 17 digits") << "abcdefgh"
                                     << "01020304050607080" << QByteArray("abcdefgh")
                                     << QByteArray::fromHex("1234567890ABCDEF");
    QTest::newRow("iv of full-width digits") << "abcdefgh"
                                             << "０１０２０３０４０５０６０７０８" << QByteArray("abcdefgh")
                                             << QByteArray::fromHex("1234567890ABCDEF");
}

void tst_Settings::cipherValues()
{
    QFETCH(QString, key);
    QFETCH(QString, iv);
    QFETCH(QByteArray, expectedKey);
    QFETCH(QByteArray, expectedIv);
    writeIni(QStringLiteral("[morvaline]\nPasswordCipherKey=%1\nPasswordCipherIv=%2\n").arg(key, iv));
    if (expectedKey != key.toUtf8())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("PasswordCipherKey")));
    if (expectedIv != QByteArray::fromHex(iv.toLatin1()))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("PasswordCipherIv")));
    QCOMPARE(Settings::passwordCipherKey(), expectedKey);
    QCOMPARE(Settings::passwordCipherIv(), expectedIv);
    QCOMPARE(Settings::passwordCipherIv().size(), 8);
}

void tst_Settings::webDeskHostsList()
{
    qputenv("MORVALINE_WEB_DESK_HOSTS", " Desk.Example.test:8443 , ,127.0.0.1:8808");
    QCOMPARE(Settings::webDeskHosts(),
             (QStringList{QStringLiteral("desk.example.test:8443"), QStringLiteral("127.0.0.1:8808")}));
}

void tst_Settings::replyLimitsAndDeadline_data()
{
    QTest::addColumn<QString>("ini"); // the [morvaline] lines; empty: none
    QTest::addColumn<qint64>("replyBytes");
    QTest::addColumn<qint64>("photoBytes");
    QTest::addColumn<qint64>("deadlineMs");
    QTest::addColumn<qint64>("uploadBytesPerSecond");
    QTest::addColumn<qint64>("signInMs");
    QTest::newRow("built-in") << QString() << qint64(8192) * 1024 << qint64(32768) * 1024 << qint64(90000)
                              << qint64(16) * 1024 << qint64(15000);
    QTest::newRow("set") << QStringLiteral("ReplyLimitKilobytes=64\nPhotoReplyLimitKilobytes=1024\n"
                                           "RequestDeadlineSeconds=5\nUploadMinKilobytesPerSecond=100\n"
                                           "SignInDeadlineSeconds=3")
                         << qint64(64) * 1024 << qint64(1024) * 1024 << qint64(5000) << qint64(100) * 1024
                         << qint64(3000);
    // Out of range, negative, not a number, huge: the built-in values, never a wrapped number.
    QTest::newRow("out of range") << QStringLiteral("ReplyLimitKilobytes=0\nPhotoReplyLimitKilobytes=-5\n"
                                                    "RequestDeadlineSeconds=many\n"
                                                    "UploadMinKilobytesPerSecond=99999999999999999999\n"
                                                    "SignInDeadlineSeconds=601")
                                  << qint64(8192) * 1024 << qint64(32768) * 1024 << qint64(90000)
                                  << qint64(16) * 1024 << qint64(15000);
}

void tst_Settings::replyLimitsAndDeadline()
{
    QFETCH(QString, ini);
    QFETCH(qint64, replyBytes);
    QFETCH(qint64, photoBytes);
    QFETCH(qint64, deadlineMs);
    QFETCH(qint64, uploadBytesPerSecond);
    QFETCH(qint64, signInMs);
    writeIni(QStringLiteral("[morvaline]\n") + ini + QLatin1Char('\n'));
    QCOMPARE(Settings::replyLimitBytes(), replyBytes);
    QCOMPARE(Settings::photoReplyLimitBytes(), photoBytes);
    QCOMPARE(Settings::requestDeadlineMs(), deadlineMs);
    QCOMPARE(Settings::uploadMinBytesPerSecond(), uploadBytesPerSecond);
    QCOMPARE(Settings::signInDeadlineMs(), signInMs);
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_Settings.moc"
