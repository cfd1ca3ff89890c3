// The four signature forms with a fixed clock, fixed keys and a fixed device number. The
// expected texts were computed independently of this code base.

#include "core/ApiSignature.h"

#include <QtTest>

namespace {

// Both keys go into every context below, so each row fixes the inputs whichever key its form signs
// with.
const QString kSignKey = QStringLiteral("6F1C2A9E-3B7D-4E58-9A21-C0D4E7F81B36");
const QString kCatalogueKey = QStringLiteral("mv7Qk2Lp9x");
const QString kDevice = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QString kToken = QStringLiteral("tok+en/=1"); // escaped: tok%2Ben%2F%3D1

// Chooses which of the four ApiSignature functions signatures() calls for a data row.
enum Form { Get, Post, Short, Catalogue };

} // namespace

// Registering the enum as a metatype lets QTest::addColumn<Form> and QFETCH carry it in data rows.
Q_DECLARE_METATYPE(Form)

class tst_ApiSignature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signatures_data();
    void signatures();
    void md5KeepsLeadingZeroUpperCase();
    void truncation_data();
    void truncation();
};

void tst_ApiSignature::signatures_data()
{
    // Operation and parameter matter only for Catalogue rows; hasOffset and offset are copied into
    // the context's server offset for every row.
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("input"); // query / prefix / catalogue value
    QTest::addColumn<QString>("operation"); // catalogue operation
    QTest::addColumn<QString>("parameter"); // catalogue parameter name
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("hasOffset");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("expected");

    // The GET form appends timestamp, EquipmentNumber, token and sign after the given query, in
    // that order; with no token the pair still appears as an empty "token=".
    QTest::newRow("GET ? alone, no token")
        << Get << "?"
        << ""
        << ""
        << "" << false << 0.0
        << "?&timestamp=1700000000&EquipmentNumber=0123456789ABCDEF0123456789ABCDEF&token="
           "&sign=C739D811491B0307FDECBDC8051C9842";
    QTest::newRow("GET ? alone, token escaped")
        << Get << "?"
        << ""
        << "" << kToken << false << 0.0
        << "?&timestamp=1700000000&EquipmentNumber=0123456789ABCDEF0123456789ABCDEF"
           "&token=tok%2Ben%2F%3D1&sign=5CD2413C38B633712484407898D44805";
    // With an offset the GET timestamp is now plus offset, truncated: 1700000000.75 - 3600 =
    // 1699996400.75, which gives 1699996400.
    QTest::newRow("GET servertime -3600")
        << Get << "?verson=1"
        << ""
        << "" << kToken << true << -3600.0
        << "?verson=1&timestamp=1699996400&EquipmentNumber=0123456789ABCDEF0123456789ABCDEF"
           "&token=tok%2Ben%2F%3D1&sign=635F38DD1F9ECE8713126199DF8C0C06";
    // Values already percent-escaped in the query are copied unchanged and are not escaped a
    // second time.
    QTest::newRow("GET escaped values signed as given")
        << Get << "?username=%E5%BC%A0&password=a%2Bb"
        << ""
        << ""
        << "" << false << 0.0
        << "?username=%E5%BC%A0&password=a%2Bb&timestamp=1700000000"
           "&EquipmentNumber=0123456789ABCDEF0123456789ABCDEF&token=&sign=AB22E35B5A17395E8E49672ED9191B59";
    // The offset is set here, yet the POST timestamp stays 1700000000; an empty input makes the
    // text start at "?timestamp".
    QTest::newRow("POST ignores servertime")
        << Post << ""
        << ""
        << "" << kToken << true << -3600.0
        << "?timestamp=1700000000&EquipmentNumber=0123456789ABCDEF0123456789ABCDEF"
           "&token=tok%2Ben%2F%3D1&sign=200F3F8F90B71605DA17753030253D9C";
    // The short form drops the device number and the token, and its timestamp ignores the offset
    // that is set.
    QTest::newRow("short: no device, no token, no offset")
        << Short << ""
        << ""
        << "" << kToken << true << -3600.0 << "?timestamp=1700000000&sign=989DC88A291145F42F6B0FA97E9EE23B";
    // The catalogue form carries no timestamp, device or token; with an empty value the parameter
    // pair is left out entirely.
    QTest::newRow("catalogue without parameter")
        << Catalogue << ""
        << "getb"
        << "bsid" << kToken << true << -3600.0
        << "?username=dealerapp&apiname=getb&sign=C21362EB0A5399C32A392E1745B428D1";
    // A non-empty value adds parameter=value, here bsid=9, after apiname.
    QTest::newRow("catalogue with parameter")
        << Catalogue << "9"
        << "gets"
        << "bsid" << kToken << false << 0.0
        << "?username=dealerapp&apiname=gets&bsid=9&sign=D1BF141D31471F9A45246990DB790CDD";
}

void tst_ApiSignature::signatures()
{
    QFETCH(Form, form);
    QFETCH(QString, input);
    QFETCH(QString, operation);
    QFETCH(QString, parameter);
    QFETCH(QString, token);
    QFETCH(bool, hasOffset);
    QFETCH(double, offset);
    QFETCH(QString, expected);

    SignContext ctx;
    ctx.now = 1700000000.75; // fractions are truncated
    ctx.hasServerOffset = hasOffset;
    ctx.serverOffset = offset;
    ctx.equipmentNumber = kDevice;
    ctx.token = token;
    ctx.apiSignKey = kSignKey;
    ctx.carBasicSignKey = kCatalogueKey;

    // The switch has no default, so a row whose form matched no case would compare an empty string
    // and fail.
    QString actual;
    switch (form) {
    case Get:
        actual = ApiSignature::getSignStr(input, ctx);
        break;
    case Post:
        actual = ApiSignature::getPostSignStr(input, ctx);
        break;
    case Short:
        actual = ApiSignature::getShortSignStr(input, ctx);
        break;
    case Catalogue:
        actual = ApiSignature::getCheSignStr(input, operation, parameter, ctx);
        break;
    }
    QCOMPARE(actual, expected);
}

// Only now and the sign key are set; the expected sign keeps the digest's leading zero and
// upper-case hex digits, so a formatter that trimmed zeros or used lower case would fail.
void tst_ApiSignature::md5KeepsLeadingZeroUpperCase()
{
    // MD5 of "?timestamp=1700000357" + key begins with the byte 0x0A.
    SignContext ctx;
    ctx.now = 1700000357;
    ctx.apiSignKey = kSignKey;
    QCOMPARE(ApiSignature::getShortSignStr(QString(), ctx),
             QStringLiteral("?timestamp=1700000357&sign=0A7955048C85D85441AE0DDAF01969B1"));
}

void tst_ApiSignature::truncation_data()
{
    // truncateSeconds drops the fraction toward zero and clamps results above the 32-bit range:
    // 5.0e9 exceeds 2147483647, so the maximum comes back.
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("expected");
    QTest::newRow("fraction dropped") << 1700000000.999 << 1700000000;
    QTest::newRow("toward zero when negative") << -1.5 << -1;
    QTest::newRow("saturates above 32 bits") << 5.0e9 << std::numeric_limits<qint32>::max();
}

void tst_ApiSignature::truncation()
{
    QFETCH(double, seconds);
    QFETCH(int, expected);
    QCOMPARE(ApiSignature::truncateSeconds(seconds), expected);
}

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(tst_ApiSignature)
#include "tst_ApiSignature.moc"
