// Percent escaping, the url-encoded form and multipart bodies.

#include "core/FormEncoder.h"
#include "core/MultipartBody.h"
#include "core/PercentEscape.h"

#include <QtTest>

namespace {

// The form as written one byte at a time: each field's key and text (UTF-8) or bytes escaped
// byte by byte, other values printed, "=" between key and value and "&" between fields.
QByteArray escapedOneByOne(const QByteArray &bytes)
{
    QByteArray out;
    // Reference escaper: ASCII letters and digits and "-._~" are kept, and every other byte
    // becomes "%" plus two upper-case hex digits. For example, byte 10 gives "a", padded to "0a",
    // then "%0A".
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // The c < 128 test keeps bytes above 127 escaped even if the locale's isalnum accepts
        // them.
        if (std::isalnum(c) && c < 128)
            out.append(ch);
        else if (c == '-' || c == '.' || c == '_' || c == '~')
            out.append(ch);
        else
            out.append(QByteArray("%") + QByteArray::number(c, 16).rightJustified(2, '0').toUpper());
    }
    return out;
}

// Texts are escaped as UTF-8 and byte arrays as they are. Other types use
// FormEncoder::printedValue, so this reference checks only the escaping and joining, not how
// numbers are printed. Keys are escaped as well.
QByteArray formOneByOne(const FormFields &fields)
{
    QList<QByteArray> parts;
    for (const auto &[key, value] : fields) {
        QByteArray v;
        if (value.typeId() == QMetaType::QString)
            v = escapedOneByOne(value.toString().toUtf8());
        else if (value.typeId() == QMetaType::QByteArray)
            v = escapedOneByOne(value.toByteArray());
        else
            v = FormEncoder::printedValue(value);
        parts.append(escapedOneByOne(key.toUtf8()) + '=' + v);
    }
    return parts.join('&');
}

} // namespace

class tst_RequestEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escape_data();
    void escape();
    void escapeOfNothingIsNothing();
    void decode_data();
    void decode();
    void formValues_data();
    void formValues();
    void formReplacesFieldInPlace();
    void formBytesAsEscapedOneByOne_data();
    void formBytesAsEscapedOneByOne();
    void multipartLayout();
    void multipartNamesCannotInjectHeaders();
};

void tst_RequestEncoding::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unreserved kept") << "AZaz09-._~"
                                     << "AZaz09-._~";
    QTest::newRow("reserved always escaped") << "!*'();:@&=+$,/?%#[]"
                                             << "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D";
    QTest::newRow("space") << "a b"
                           << "a%20b";
    QTest::newRow("UTF-8 bytes, upper-case hex") << QString::fromUtf8("张ü") << "%E5%BC%A0%C3%BC";
    // Base64 uses "+" and "=", both of which must be escaped or a server would read a space and a
    // split point.
    QTest::newRow("Base64 text") << "2F1h+U5qh0nwKVsTkG0zCA=="
                                 << "2F1h%2BU5qh0nwKVsTkG0zCA%3D%3D";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_RequestEncoding::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PercentEscape::encode(text), expected);
}

void tst_RequestEncoding::escapeOfNothingIsNothing()
{
    // A null string gives a null result and an empty one gives an empty, non-null result, so
    // callers can still tell unset from empty.
    QVERIFY(PercentEscape::encode(QString()).isNull());
    QVERIFY(!PercentEscape::encode(QLatin1String("")).isNull());
}

void tst_RequestEncoding::decode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // reescape(): decoded first, then escaped
    // Reescape decodes escapes that form valid UTF-8 and then escapes again. "%41" turns into a
    // letter that needs no escape, and a decoded Chinese character comes back as the same bytes in
    // upper-case hex. Where decoding fails ("50%", "%zz", "%FF%FE"), the text is kept as typed and
    // each "%" is escaped to %25.
    QTest::newRow("percent 41 is the letter A") << "%41dmin"
                                                << "Admin";
    QTest::newRow("escaped UTF-8 decoded") << "%E5%BC%A0"
                                           << "%E5%BC%A0";
    QTest::newRow("lower-case hex") << "a%2bb"
                                    << "a%2Bb";
    QTest::newRow("a lone percent stays a percent") << "50%"
                                                    << "50%25";
    QTest::newRow("percent without hex digits") << "%zz1"
                                                << "%25zz1";
    QTest::newRow("escapes that are not UTF-8 kept as typed") << "%FF%FE"
                                                              << "%25FF%25FE";
    QTest::newRow("plain text") << "demo"
                                << "demo";
}

void tst_RequestEncoding::decode()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(PercentEscape::reescape(typed), sent);
}

void tst_RequestEncoding::formValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plus and slash escaped")
        << QVariant(QStringLiteral("a+b/c d")) << QByteArray("k=a%2Bb%2Fc%20d");
    // Unlike reescape, the form encoder does not decode first, so "a%2Bb" sends "%25" for its
    // percent sign.
    QTest::newRow("already escaped value escaped again")
        << QVariant(QStringLiteral("a%2Bb")) << QByteArray("k=a%252Bb");
    QTest::newRow("UTF-8 text") << QVariant(QString::fromUtf8("宝马")) << QByteArray("k=%E5%AE%9D%E9%A9%AC");
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << QByteArray("k=");
    QTest::newRow("integer unescaped") << QVariant(5) << QByteArray("k=5");
    QTest::newRow("double") << QVariant(1.5) << QByteArray("k=1.5");
    // A double with no fraction prints without ".0", as 12, not 12.0.
    QTest::newRow("integral double") << QVariant(12.0) << QByteArray("k=12");
    // An invalid QVariant prints the literal marker "<null>". The angle brackets stay unescaped,
    // which shows that printed values skip escaping.
    QTest::newRow("no value: null marker") << QVariant() << QByteArray("k=<null>");
}

void tst_RequestEncoding::formValues()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(FormEncoder::encode({{QStringLiteral("k"), value}}), expected);
}

void tst_RequestEncoding::formReplacesFieldInPlace()
{
    FormFields form{{QStringLiteral("Color"), QVariant()},
                    {QStringLiteral("OperationType"), QStringLiteral("3")},
                    {QStringLiteral("Key & more"), QStringLiteral("x=y")}};
    // Set replaces the value of an existing key in its own position, so OperationType stays
    // second. An unknown key, here "Extra", is appended at the end.
    FormEncoder::set(form, QStringLiteral("OperationType"), 5);
    FormEncoder::set(form, QStringLiteral("Extra"), QStringLiteral(""));
    // The key "Key & more" is escaped like a value, giving Key%20%26%20more.
    QCOMPARE(FormEncoder::encode(form),
             QByteArray("Color=<null>&OperationType=5&Key%20%26%20more=x%3Dy&Extra="));
}

void tst_RequestEncoding::formBytesAsEscapedOneByOne_data()
{
    QTest::addColumn<FormFields>("form");
    QByteArray everyByte;
    // All 256 byte values, so the reference and the encoder are compared on every byte, NUL and
    // high bytes included.
    for (int c = 0; c < 256; ++c)
        everyByte.append(char(c));
    QByteArray photos;
    // Fifteen Base64 blocks of 20000 + 7i one-letter bytes, joined by "|". That is about 300 KB
    // raw, roughly 400 000 characters, so a large body is tested too.
    for (int i = 0; i < 15; ++i)
        photos.append((i ? "|" : "") + QByteArray(20000 + i * 7, char('A' + i)).toBase64());
    QTest::newRow("no field") << FormFields{};
    // An empty key with empty text still gives one "=" pair.
    QTest::newRow("one empty field") << FormFields{{QString(), QStringLiteral("")}};
    QTest::newRow("every byte value") << FormFields{{QStringLiteral("b"), everyByte}};
    // FromLatin1 maps bytes 128 to 255 to characters that take two UTF-8 bytes each, so this row
    // escapes different bytes from the byte-array row above.
    QTest::newRow("every byte as text") << FormFields{{QStringLiteral("t"), QString::fromLatin1(everyByte)}};
    QTest::newRow("keys to escape") << FormFields{{QStringLiteral("a b&c=d"), QStringLiteral("1")},
                                                  {QString::fromUtf8("键"), QStringLiteral("值")}};
    QTest::newRow("values of every kind")
        << FormFields{{QStringLiteral("text"), QString::fromUtf8("大众 朗逸+1/2")},
                      {QStringLiteral("int"), 42},
                      {QStringLiteral("double"), 8.58},
                      {QStringLiteral("integral"), 12.0},
                      {QStringLiteral("flag"), true},
                      {QStringLiteral("none"), QVariant()},
                      {QStringLiteral("null text"), QString()},
                      {QStringLiteral("bytes"), QByteArray("a+b=c")}};
    QTest::newRow("listing with 15 photos")
        << FormFields{{QStringLiteral("CarName"), QString::fromUtf8("大众 帕萨特 2018款 330TSI")},
                      {QStringLiteral("PicturePosition"), QStringLiteral("||||||||||||||")},
                      {QStringLiteral("PictureOperateDec"), QStringLiteral("1|1|1|1|1|1|1|1|1|1|1|1|1|1|1")},
                      {QStringLiteral("PictureInfoList"), photos}};
}

// The form encoder writes exactly the bytes of escaping every field one byte at a time.
void tst_RequestEncoding::formBytesAsEscapedOneByOne()
{
    QFETCH(FormFields, form);
    const QByteArray body = FormEncoder::encode(form);
    // The sizes are compared first so that a failure reports two lengths. The full match uses
    // QVERIFY so the large bodies are not printed.
    QCOMPARE(body.size(), formOneByOne(form).size());
    QVERIFY(body == formOneByOne(form));
    for (const auto &[key, value] : form) {
        // EncodeBytes is also checked on its own against the reference for each byte-array field.
        if (value.typeId() == QMetaType::QByteArray)
            QCOMPARE(PercentEscape::encodeBytes(value.toByteArray()), escapedOneByOne(value.toByteArray()));
    }
}

void tst_RequestEncoding::multipartLayout()
{
    // A fixed boundary makes the whole body predictable. The layout is "--" and the boundary, the
    // part headers, a blank line, the raw data, a line break, then "--" boundary "--" to close.
    MultipartBody body(QByteArrayLiteral("XyZ"));
    body.addFile(QStringLiteral("pic"), QStringLiteral("file"), QByteArrayLiteral("application/octet-stream"),
                 QByteArray("\xFF\xD8\r\n--XyZ", 9));
    QCOMPARE(body.contentType(), QByteArray("multipart/form-data; boundary=XyZ"));
    QCOMPARE(body.body(), QByteArray("--XyZ\r\n"
                                     "Content-Disposition: form-data; name=\"pic\"; filename=\"file\"\r\n"
                                     "Content-Type: application/octet-stream\r\n"
                                     "\r\n"
                                     "\xFF\xD8\r\n--XyZ\r\n"
                                     "--XyZ--\r\n"));
    // Generated boundaries differ per body.
    QVERIFY(MultipartBody().boundary() != MultipartBody().boundary());
}

void tst_RequestEncoding::multipartNamesCannotInjectHeaders()
{
    MultipartBody body(QByteArrayLiteral("B"));
    // The name holds a quote and a line break. In the expected output the CR and LF are gone and
    // the quote is backslash-escaped, so the text stays inside name="..." and no header line is
    // added.
    body.addField(QStringLiteral("a\"\r\nX-Evil: 1"), QStringLiteral("v"));
    const QByteArray bytes = body.body();
    QVERIFY(!bytes.contains("\r\nX-Evil"));
    QVERIFY(bytes.contains("name=\"a\\\"X-Evil: 1\""));
}

QTEST_GUILESS_MAIN(tst_RequestEncoding)
#include "tst_RequestEncoding.moc"
