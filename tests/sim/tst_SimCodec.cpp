/*
 * Table-driven Qt tests for SimCodec's three jobs: percent-decoding bytes into text with an
 * optional plus-as-space rule, checking that bytes hold only unreserved characters and well-formed
 * escapes, and DES-CBC password encryption to Base64 together with its inverse. Each test slot has
 * a _data slot that QTest runs first to fill named columns, and QFETCH then reads one row at a
 * time, so the values in each row must follow the addColumn order. Decoding and decryption return
 * optional results, so failure is checked through has_value rather than through an empty string.
 */
#include "sim/SimCodec.h"

#include <QCryptographicHash>
#include <QTest>

using sim::SimCodec;

class tst_SimCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void percentDecode_data();
    void percentDecode();
    void fullyEscaped_data();
    void fullyEscaped();
    void passwordVectors_data();
    void passwordVectors();
    void longPassword();
    void undecryptable_data();
    void undecryptable();
};

void tst_SimCodec::percentDecode_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("plusIsSpace");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray("demo") << true << true << QStringLiteral("demo");
    // %2B decodes to a literal plus, so plusIsSpace applies only to raw '+' bytes and not to
    // escaped ones.
    QTest::newRow("upper hex") << QByteArray("%41%2B") << true << true << QStringLiteral("A+");
    // Lowercase hex digits are accepted, and the three decoded bytes are read together as one
    // UTF-8 character rather than as three separate characters.
    QTest::newRow("lower hex utf8") << QByteArray("%e4%b8%ad") << true << true << QStringLiteral("中");
    QTest::newRow("plus reads as space") << QByteArray("a+b") << true << true << QStringLiteral("a b");
    QTest::newRow("plus kept") << QByteArray("a+b") << false << true << QStringLiteral("a+b");
    // Decoding is a single pass: %25 yields '%', and the '41' after it stays literal instead of
    // being decoded a second time.
    QTest::newRow("escaped percent once") << QByteArray("%2541") << true << true << QStringLiteral("%41");
    QTest::newRow("bad hex digit") << QByteArray("%G1") << true << false << QString();
    // An escape cut off by the end of the input voids the whole result instead of keeping the
    // valid prefix.
    QTest::newRow("trailing percent") << QByteArray("abc%") << true << false << QString();
    QTest::newRow("one digit at end") << QByteArray("abc%4") << true << false << QString();
    // Escapes that are well formed still fail when the bytes they produce are not valid UTF-8.
    QTest::newRow("invalid utf8") << QByteArray("%FF%FE") << true << false << QString();
}

void tst_SimCodec::percentDecode()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, plusIsSpace);
    QFETCH(bool, valid);
    QFETCH(QString, text);

    const auto decoded = SimCodec::decodeText(raw, plusIsSpace);
    // Comparing has_value with the expected flag checks both directions: valid rows must decode,
    // and invalid rows must yield no value at all.
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(*decoded, text);
}

void tst_SimCodec::fullyEscaped_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("escaped");

    // RFC 3986 unreserved characters may appear unescaped.
    QTest::newRow("unreserved") << QByteArray("Az09-._~") << true;
    QTest::newRow("escapes") << QByteArray("%2F1h%2BU5%3D%3D") << true;
    // An empty input counts as fully escaped.
    QTest::newRow("empty") << QByteArray() << true;
    // A raw '+', '/' or '=' fails here. The escaped row above carries the same characters as %2B,
    // %2F and %3D.
    QTest::newRow("raw plus") << QByteArray("2F1h+U5") << false;
    QTest::newRow("raw slash") << QByteArray("a/b") << false;
    QTest::newRow("raw equals") << QByteArray("CA==") << false;
    QTest::newRow("raw space") << QByteArray("a b") << false;
    QTest::newRow("raw utf8") << QByteArray("中") << false;
    // A truncated escape is rejected and is not treated as literal text.
    QTest::newRow("broken escape") << QByteArray("%2") << false;
}

void tst_SimCodec::fullyEscaped()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, escaped);
    QCOMPARE(SimCodec::isFullyEscaped(raw), escaped);
}

// Vectors made with `openssl enc -des-cbc -provider legacy -provider default -K <key hex> -iv <iv> -a`.
void tst_SimCodec::passwordVectors_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<QByteArray>("base64");

    const QByteArray key("mvDes#8k");
    const QByteArray iv = QByteArray::fromHex("1234567890ABCDEF");
    // DES works in 8-byte blocks with padding, so 7 bytes fill one block but exactly 8 bytes need
    // a second block of padding: 12 Base64 characters against 24.
    QTest::newRow("7 bytes, one block")
        << QStringLiteral("demo123") << key << iv << QByteArray("UfIyC3eKskU=");
    QTest::newRow("8 bytes, two blocks")
        << QStringLiteral("demo1234") << key << iv << QByteArray("2F1h+U5qh0nwKVsTkG0zCA==");
    // The bytes made from non-ASCII text must be the same on encrypt and on decrypt for the round
    // trip in passwordVectors to hold.
    QTest::newRow("non-ascii") << QStringLiteral("密码Pass") << key << iv
                               << QByteArray("j1j97HUnngSgWyRgn4adIg==");
    // '+', '/' and '=' in the password pass through the cipher like any other characters; only the
    // Base64 output needs escaping later.
    QTest::newRow("reserved characters")
        << QStringLiteral("a+b/c=d") << key << iv << QByteArray("sJnPzFZnXTw=");
    // An empty password still yields one whole block of padding, which is 12 Base64 characters.
    QTest::newRow("empty") << QString() << key << iv << QByteArray("t/BrOninf0o=");
    // The same plaintext as the two-block row gives a different ciphertext here, which shows that
    // both the key and the IV take part.
    QTest::newRow("other key and iv")
        << QStringLiteral("demo1234") << QByteArray("K3y!abcd") << QByteArray::fromHex("0011223344556677")
        << QByteArray("CWWRL44OnfWolBZgD+HsmQ==");
}

void tst_SimCodec::passwordVectors()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(QByteArray, base64);

    // For a fixed key and IV the output is deterministic, so the exact Base64 can be compared
    // before it is decrypted back.
    QCOMPARE(SimCodec::encryptPassword(password, key, iv), base64);
    const auto decrypted = SimCodec::decryptPassword(base64, key, iv);
    QVERIFY(decrypted.has_value());
    QCOMPARE(*decrypted, password);
}

void tst_SimCodec::longPassword()
{
    // 1,023 bytes encrypt to 1,024: the largest the app's cipher produces.
    const QString password(1023, QLatin1Char('x'));
    const QByteArray key("mvDes#8k");
    const QByteArray iv = QByteArray::fromHex("1234567890ABCDEF");
    const QByteArray base64 = SimCodec::encryptPassword(password, key, iv);
    // In Base64, 1,024 bytes take ceil(1024/3) * 4 = 342 * 4 = 1,368 characters.
    QCOMPARE(base64.size(), 1368);
    // The MD5 digest pins all 1,368 characters of the ciphertext without writing them into the
    // test.
    QCOMPARE(QCryptographicHash::hash(base64, QCryptographicHash::Md5).toHex(),
             QByteArray("a88a96771eebcb05452beaf4cf262bc2"));
    // value_or turns a failed decrypt into an empty string, and that can never equal the
    // 1,023-character password.
    QCOMPARE(SimCodec::decryptPassword(base64, key, iv).value_or(QString()), password);
}

void tst_SimCodec::undecryptable_data()
{
    QTest::addColumn<QByteArray>("base64");
    QTest::addColumn<QByteArray>("key");

    const QByteArray key("mvDes#8k");
    QTest::newRow("not base64") << QByteArray("@@@@") << key;
    // Four Base64 characters decode to 3 bytes, which is not a multiple of the 8-byte block, so
    // decryption must yield no value.
    QTest::newRow("not whole blocks") << QByteArray("AAAA") << key;
    QTest::newRow("empty") << QByteArray() << key;
    // With the wrong key this ciphertext decrypts to bytes whose tail is not valid padding, and
    // that is what makes the result empty.
    QTest::newRow("wrong key breaks the padding")
        << QByteArray("2F1h+U5qh0nwKVsTkG0zCA==") << QByteArray("wrongkey");
    // A key shorter than DES's 8 bytes is refused.
    QTest::newRow("short key") << QByteArray("2F1h+U5qh0nwKVsTkG0zCA==") << QByteArray("short");
    // A '+' that has turned into a space, as form decoding does, breaks the Base64 and must not be
    // accepted.
    QTest::newRow("plus read as space") << QByteArray("2F1h U5qh0nwKVsTkG0zCA==") << key;
}

void tst_SimCodec::undecryptable()
{
    QFETCH(QByteArray, base64);
    QFETCH(QByteArray, key);
    QVERIFY(!SimCodec::decryptPassword(base64, key, QByteArray::fromHex("1234567890ABCDEF")).has_value());
}

QTEST_APPLESS_MAIN(tst_SimCodec)
#include "tst_SimCodec.moc"
