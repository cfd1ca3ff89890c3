// The password cipher: DES-CBC, PKCS #7, Base64. Expected texts from
//   openssl enc -des-cbc -provider legacy -provider default -K 6d7644657323386b -iv 1234567890ABCDEF | base64

#include "core/DecryptUseDES.h"

#include "platform/Settings.h"

#include <QCryptographicHash>
#include <QtTest>

class tst_DecryptUseDES : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vectors_data();
    void vectors();
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
    void readsKeyAndIvFromSettings();
};

namespace {
// The key and IV used by every vector row. DES needs exactly 8 bytes of each.
const QByteArray kKey = QByteArrayLiteral("mvDes#8k");
const QByteArray kIv = QByteArray::fromHex("1234567890ABCDEF");
} // namespace

void tst_DecryptUseDES::vectors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("expected"); // Base64, or "md5:" + MD5 of the Base64 text
    // Padding rounds the UTF-8 bytes up to the next multiple of 8, then Base64 gives 4 characters
    // for every 3 bytes: 7 bytes become 8 and 12 characters, 8 become 16 and 24, 1023 become 1024
    // and 1368.
    QTest::addColumn<int>("base64Length");

    QTest::newRow("7 bytes: one block") << "abc1234"
                                        << "qzZOgoo+uJY=" << 12;
    QTest::newRow("8 bytes: a full padding block") << "demo1234"
                                                   << "2F1h+U5qh0nwKVsTkG0zCA==" << 24;
    // "密码abc" is 6 + 3 = 9 UTF-8 bytes, which pad to 16 and give 24 characters.
    QTest::newRow("non-ASCII: all UTF-8 bytes")
        << QString::fromUtf8("密码abc") << "Z3n+fLhT8Va/mxRn+kb/NQ==" << 24;
    QTest::newRow("empty text: padding only") << ""
                                              << "t/BrOninf0o=" << 12;
    QTest::newRow("1,023 bytes: the largest that fits")
        << QString(1023, QLatin1Char('a')) << "md5:48cf70a385f6ca453d15cca5a34fd623" << 1368;
}

void tst_DecryptUseDES::vectors()
{
    QFETCH(QString, plain);
    QFETCH(QString, expected);
    QFETCH(int, base64Length);

    const QString actual = DecryptUseDES::encryptToBase64(plain, kKey, kIv);
    QCOMPARE(actual.size(), base64Length);
    // The long output is compared through its MD5 so the row stays short.
    if (expected.startsWith(QLatin1String("md5:"))) {
        const QByteArray digest =
            QCryptographicHash::hash(actual.toLatin1(), QCryptographicHash::Md5).toHex();
        QCOMPARE(QString::fromLatin1(digest), expected.mid(4));
    } else {
        QCOMPARE(actual, expected);
    }
}

void tst_DecryptUseDES::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    // 1024 bytes are already refused, so the limit is 1023 bytes of UTF-8.
    QTest::newRow("1,024 bytes") << QString(1024, QLatin1Char('a')) << kKey << kIv;
    // Each 密 is 3 UTF-8 bytes, so 341 × 3 + 1 = 1024 bytes from only 342 characters: the limit
    // counts bytes, not characters.
    QTest::newRow("1,024 UTF-8 bytes of 342 characters") << QString(341, QChar(0x5BC6)) + "a" << kKey << kIv;
    // A 7-byte key and a 4-byte IV are each refused with a null string.
    QTest::newRow("short key") << "demo1234" << QByteArray("7 bytes") << kIv;
    QTest::newRow("short IV") << "demo1234" << kKey << QByteArray(4, 'x');
}

void tst_DecryptUseDES::refusesWhatDoesNotFit()
{
    QFETCH(QString, plain);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QVERIFY(DecryptUseDES::encryptToBase64(plain, key, iv).isNull());
}

void tst_DecryptUseDES::readsKeyAndIvFromSettings()
{
    // The matching openssl command takes the key as the bytes of its text and the IV as the hex
    // digits given, so the two settings are read differently.
    Settings::setOverride(Settings::PasswordCipherKey, QStringLiteral("01234567"));
    Settings::setOverride(Settings::PasswordCipherIv, QStringLiteral("0000000000000000"));
    // openssl ... -K 3031323334353637 -iv 0000000000000000
    const QString viaSettings =
        DecryptUseDES::sharedDecryptUseDES().decryptUseDES(QStringLiteral("demo1234"));
    // Overrides are cleared before comparing, because a failing QCOMPARE returns from the test and
    // would leave them set.
    Settings::clearOverrides();
    QCOMPARE(viaSettings, QStringLiteral("gi7S0F/yiOMJnh+9jWUGqQ=="));
}

QTEST_GUILESS_MAIN(tst_DecryptUseDES)
#include "tst_DecryptUseDES.moc"
