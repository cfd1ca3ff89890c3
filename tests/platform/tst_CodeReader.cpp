// The code reader over zbar: QR codes made by qrencode at test time come back with their bytes
// and text (UTF-8, Shift-JIS, other bytes), bar codes of the default symbologies are read,
// Interleaved 2 of 5 never is, a camera frame with padded rows reads as well as a packed one,
// and the frame decoder reads off the main thread and drops frames while busy.
#include "platform/CodeReader.h"
#include "platform/FrameDecoder.h"
#include "platform/TextEncoding.h"
#include "tests/support/CodeImages.h"
#include "tests/support/MainQueueTurn.h"
#include "tests/support/Waits.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <zbar.h>

namespace {
QImage qrOrFail(const QByteArray &payload)
{
    QString error;
    const QImage image = CodeImages::qr(payload, 4, &error);
    if (image.isNull())
        qWarning("%s", qPrintable(error));
    return image;
}
} // namespace

class tst_CodeReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsQrPayloads_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        QTest::newRow("web-desk code")
            << QByteArray(R"({"type":"login","loginurl":"127.0.0.1:8808/webdesk/login",)"
                          R"("clientid":"c-1","equipmentnumber":""})")
            << QStringLiteral(R"({"type":"login","loginurl":"127.0.0.1:8808/webdesk/login",)"
                              R"("clientid":"c-1","equipmentnumber":""})");
        QTest::newRow("address") << QByteArray("https://m.example.com/shop?id=12&from=qzvmobile")
                                 << QStringLiteral("https://m.example.com/shop?id=12&from=qzvmobile");
        QTest::newRow("utf-8 chinese")
            << QStringLiteral("登录 二手车 黑色帕萨特").toUtf8() << QStringLiteral("登录 二手车 黑色帕萨特");
        // UTF-8 bytes that also read as Shift-JIS come out as zbar reads them: Shift-JIS (the
        // scan result takes that reading back).
        QTest::newRow("utf-8 that reads as shift-jis")
            << QStringLiteral("北京朝阳 二手车").toUtf8()
            << TextEncoding::fromShiftJis(QStringLiteral("北京朝阳 二手车").toUtf8()).value_or(QString());
        QTest::newRow("shift-jis bytes") << *TextEncoding::toShiftJis(QStringLiteral("日本語テキスト"))
                                         << QStringLiteral("日本語テキスト");
    }
    void readsQrPayloads()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        const QImage code = qrOrFail(payload);
        QVERIFY(!code.isNull());
        CodeReader reader;
        const QList<DecodedCode> codes = reader.decode(CodeImages::cameraFrame(code));
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes.first().symbology, QStringLiteral("QR-Code"));
        QCOMPARE(codes.first().text, text);
    }

    void bytesOfNoKnownEncodingStillGiveText()
    {
        // GBK bytes: not UTF-8. The reader hands on some text for them; it never fails.
        const QByteArray gbk = QByteArray::fromHex("d6d0cec4c6fbb3b5");
        const QImage code = qrOrFail(gbk);
        QVERIFY(!code.isNull());
        CodeReader reader;
        const QList<DecodedCode> codes = reader.decode(code);
        QCOMPARE(codes.size(), 1);
        QVERIFY(!codes.first().text.isEmpty());
        QVERIFY(TextEncoding::isValidUtf8(codes.first().text.toUtf8()));
    }

    void textOfBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("\xe4\xb8\xad\xe6\x96\x87") << QStringLiteral("中文");
        QTest::newRow("shift-jis") << QByteArray("\x93\xfa\x96\x7b") << QStringLiteral("日本");
        QTest::newRow("neither") << QByteArray("\xff\xfe\x80") << QStringLiteral("\u00ff\u00fe\u0080");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void textOfBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(CodeReader::textOf(bytes), text);
    }

    void barCodesOfTheDefaultSymbologiesAreReadButNotInterleaved2of5()
    {
        CodeReader reader;
        const QList<DecodedCode> ean =
            reader.decode(CodeImages::cameraFrame(CodeImages::ean13("4006381333931")));
        QCOMPARE(ean.size(), 1);
        QCOMPARE(ean.first().symbology, QStringLiteral("EAN-13"));
        QCOMPARE(ean.first().text, QStringLiteral("4006381333931"));

        const QImage i25 = CodeImages::cameraFrame(CodeImages::interleaved2of5("12345670"));
        QVERIFY(reader.decode(i25).isEmpty());
        // The same picture read by zbar with Interleaved 2 of 5 on: the picture is a good code.
        const QImage grey = CodeReader::toGrey(i25);
        QByteArray packed;
        for (int y = 0; y < grey.height(); ++y)
            packed.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
        zbar::zbar_image_scanner_t *scanner = zbar::zbar_image_scanner_create();
        zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 1);
        zbar::zbar_image_t *image = zbar::zbar_image_create();
        zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar::zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
        zbar::zbar_image_set_data(image, packed.constData(), (unsigned long)packed.size(), nullptr);
        const int found = zbar::zbar_scan_image(scanner, image);
        QString read;
        if (found > 0)
            read = QString::fromLatin1(zbar::zbar_symbol_get_data(zbar::zbar_image_first_symbol(image)));
        zbar::zbar_image_destroy(image);
        zbar::zbar_image_scanner_destroy(scanner);
        QCOMPARE(found, 1);
        QCOMPARE(read, QStringLiteral("12345670"));
    }

    void rowsWithPaddingReadAsWell()
    {
        // 1001 pixels wide: an 8-bit grey picture pads each row to 1004 bytes.
        const QImage code = qrOrFail("https://m.example.com/");
        QVERIFY(!code.isNull());
        const QImage grey = CodeReader::toGrey(CodeImages::cameraFrame(code, QSize(1001, 601)));
        QVERIFY(grey.bytesPerLine() != grey.width());
        CodeReader reader;
        const QList<DecodedCode> codes =
            reader.decodeGrey(grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine());
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes.first().text, QStringLiteral("https://m.example.com/"));
    }

    void nothingToReadGivesNothing_data()
    {
        QTest::addColumn<QImage>("image");
        QImage blank(640, 480, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTest::newRow("blank") << blank;
        QTest::newRow("null") << QImage();
        // Half of a QR code.
        QImage half = qrOrFail("https://m.example.com/cut");
        half = half.copy(0, 0, half.width(), half.height() / 2);
        QTest::newRow("cut in half") << CodeImages::cameraFrame(half);
    }
    void nothingToReadGivesNothing()
    {
        QFETCH(QImage, image);
        CodeReader reader;
        QVERIFY(reader.decode(image).isEmpty());
    }

    void theFrameDecoderReadsOneFrameAtATime()
    {
        const QImage code = qrOrFail("frame text");
        QVERIFY(!code.isNull());
        const QImage frame = CodeImages::cameraFrame(code);
        FrameDecoder decoder;
        QSignalSpy read(&decoder, &FrameDecoder::frameRead);
        QSignalSpy found(&decoder, &FrameDecoder::codesFound);
        QVERIFY(decoder.submit(frame));
        QVERIFY(decoder.isBusy());
        QVERIFY(!decoder.submit(frame)); // dropped while the first is read
        QCOMPARE(decoder.framesDropped(), 1);
        QVERIFY(found.wait(LongWaitMs));
        QCOMPARE(read.size(), 1);
        QCOMPARE(found.first().at(0).value<QList<DecodedCode>>().first().text, QStringLiteral("frame text"));
        QVERIFY(!decoder.isBusy());

        QImage blank(320, 240, QImage::Format_RGB32);
        blank.fill(Qt::gray);
        QVERIFY(decoder.submit(blank));
        QVERIFY(read.wait(LongWaitMs));
        QCOMPARE(found.size(), 1); // a frame without a code finds nothing
        QCOMPARE(decoder.framesRead(), 2);
    }

    void aDecoderGoneBeforeItsFrameIsReadCallsNobody()
    {
        auto *decoder = new FrameDecoder;
        QImage frame(1280, 720, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        QVERIFY(decoder->submit(frame));
        delete decoder;
        // The read finishes on the pool, and what it posts is dropped.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(LongWaitMs));
        QVERIFY(mainQueueTurn());
    }
};

QTEST_MAIN(tst_CodeReader)
#include "tst_CodeReader.moc"
