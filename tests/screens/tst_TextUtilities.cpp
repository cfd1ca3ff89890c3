// Colours from 0xAARRGGBB words and hexadecimal texts, and the text helpers of numeric fields,
// the toast and the marquee, as tables of cases.
#include "screens/Color16.h"
#include "screens/StringAdd.h"

#include <QtTest>

class tst_TextUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colorWithInt_data();
    void colorWithInt();
    void colorWithHexString_data();
    void colorWithHexString();
    void isNumText_data();
    void isNumText();
    void trimming_data();
    void trimming();
    void noZero_data();
    void noZero();
};

// The word is read as 0xAARRGGBB: 0xFF396896 gives alpha 255, red 0x39, green 0x68, blue 0x96. It
// is unsigned, so 0xFFFF0000 gives opaque red rather than anything tied to a negative number.
void tst_TextUtilities::colorWithInt_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("a");
    QTest::newRow("bar tint") << quint32(0xFF396896) << 0x39 << 0x68 << 0x96 << 255;
    QTest::newRow("half-transparent white") << quint32(0x80FFFFFF) << 255 << 255 << 255 << 0x80;
    QTest::newRow("toast grey") << quint32(0xFFDCDCDC) << 0xDC << 0xDC << 0xDC << 255;
    QTest::newRow("transparent black") << quint32(0x00000000) << 0 << 0 << 0 << 0;
    QTest::newRow("top bit set is not a sign") << quint32(0xFFFF0000) << 255 << 0 << 0 << 255;
}

void tst_TextUtilities::colorWithInt()
{
    QFETCH(quint32, word);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(int, a);
    const QColor c = ::colorWithInt(word);
    QCOMPARE(c.red(), r);
    QCOMPARE(c.green(), g);
    QCOMPARE(c.blue(), b);
    QCOMPARE(c.alpha(), a);
    // The floating-point channels must match channel / 255 within 1e-4. For example, 0x80 gives
    // about 0.502.
    QVERIFY(qAbs(c.redF() - r / 255.0) < 1e-4);
    QVERIFY(qAbs(c.alphaF() - a / 255.0) < 1e-4);
}

// Accepted prefixes are "#", "0X" and "0x". Digits may be in either case, and blanks or line
// breaks around the text are ignored. Exactly six digits are needed: three, eight or none give an
// invalid colour.
void tst_TextUtilities::colorWithHexString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("with #") << "#39A8FF" << true;
    QTest::newRow("with 0X") << "0X39A8FF" << true;
    QTest::newRow("with 0x") << "0x39a8ff" << true;
    QTest::newRow("lower case") << "39a8ff" << true;
    QTest::newRow("blanks and line breaks around") << "  39A8FF\n" << true;
    QTest::newRow("three digits") << "#FFF" << false;
    QTest::newRow("eight digits") << "FF39A8FF" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_TextUtilities::colorWithHexString()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const QColor c = ::colorWithHexString(text);
    QCOMPARE(c.isValid(), valid);
    // Every valid case spells the same colour, which comes back fully opaque.
    if (valid) {
        QCOMPARE(c, QColor(0x39, 0xA8, 0xFF));
        QCOMPARE(c.alpha(), 255);
    }
}

// Empty text passes. Blanks and tabs may stand around at most two runs of digits, so "1 2 3"
// fails. A point, a letter or a line break fails, while full-width digits pass.
void tst_TextUtilities::isNumText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("digits") << "125000" << true;
    QTest::newRow("two blanks then digits") << "  12" << true;
    QTest::newRow("digits then a tab") << "12\t" << true;
    QTest::newRow("two runs of digits") << "12 34" << true;
    QTest::newRow("three runs of digits") << "1 2 3" << false;
    QTest::newRow("decimal point") << "1.5" << false;
    QTest::newRow("letter") << "12a" << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("１２３") << true;
    QTest::newRow("line break is not a blank") << "12\n" << false;
}

void tst_TextUtilities::isNumText()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(::isNumText(text), expected);
}

// Only spaces and tabs are cut from both ends. Line breaks and inner blanks stay, and text made
// only of blanks becomes empty.
void tst_TextUtilities::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks and tabs") << " \t京A12345 \t"
                                     << "京A12345";
    QTest::newRow("line breaks stay") << "\n价格\n"
                                      << "\n价格\n";
    QTest::newRow("inner blanks stay") << " 登  录 "
                                       << "登  录";
    QTest::newRow("only blanks") << "   "
                                 << "";
}

void tst_TextUtilities::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(::trimming(text), expected);
}

// A zero width or height becomes 1, so 0 × 17 gives 1 × 17. Any other value passes unchanged,
// including a negative one.
void tst_TextUtilities::noZero_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("both zero") << QSizeF(0, 0) << QSizeF(1, 1);
    QTest::newRow("zero width") << QSizeF(0, 17) << QSizeF(1, 17);
    QTest::newRow("zero height") << QSizeF(42.5, 0) << QSizeF(42.5, 1);
    QTest::newRow("negative passes") << QSizeF(-3, 5) << QSizeF(-3, 5);
}

void tst_TextUtilities::noZero()
{
    QFETCH(QSizeF, size);
    QFETCH(QSizeF, expected);
    QCOMPARE(::noZero(size), expected);
}

QTEST_MAIN(tst_TextUtilities)
#include "tst_TextUtilities.moc"
