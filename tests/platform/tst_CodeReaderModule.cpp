// The code reader module the application loads on the first read: its three entry points read a
// QR code and an EAN-13 code from packed grey rows, leave Interleaved 2 of 5 alone, accept a
// missing callback or a bad picture, and the code reader finds the module in the build tree.
#include "platform/CodeReader.h"
#include "platform/CodeReaderEntryPoints.h"
#include "tests/support/CodeImages.h"

#include <QFileInfo>
#include <QLibrary>
#include <QtTest>

namespace {
using namespace CodeReaderModule;

// Filled by collect, one entry in each list per code the scanner reports.
struct Found
{
    QStringList symbologies;
    QList<QByteArray> data;
};

// The scanner passes back the Found given as context; the size is used as given, so data holding
// zero bytes is kept whole.
void collect(void *context, const char *symbology, const char *data, unsigned long size)
{
    auto *found = static_cast<Found *>(context);
    found->symbologies.append(QString::fromLatin1(symbology));
    found->data.append(QByteArray(data, qsizetype(size)));
}

// Grey rows from toGrey may be padded past their width, so only width bytes of each row are
// copied: width × height bytes in all, as the module takes no row stride.
QByteArray packedGrey(const QImage &image)
{
    const QImage grey = CodeReader::toGrey(image);
    QByteArray packed;
    for (int y = 0; y < grey.height(); ++y)
        packed.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    return packed;
}
} // namespace

class tst_CodeReaderModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The three entry points are resolved once here and used by every test; a failure here stops
    // the whole test case.
    void initTestCase()
    {
        const QString path =
            qEnvironmentVariable("MORVALINE_BINARY_DIR") + QStringLiteral("/shell/morvaline_codereader.so");
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        m_library.setFileName(path);
        m_create = reinterpret_cast<CreateScanner>(m_library.resolve(CreateName));
        m_destroy = reinterpret_cast<DestroyScanner>(m_library.resolve(DestroyName));
        m_scan = reinterpret_cast<ScanCodes>(m_library.resolve(ScanName));
        QVERIFY2(m_create && m_destroy && m_scan, qPrintable(m_library.errorString()));
    }

    void scansPackedGreyRows_data()
    {
        QTest::addColumn<QImage>("code");
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QByteArray>("data");
        QString error;
        const QByteArray payload("https://m.example.com/shop?id=12");
        QTest::newRow("qr") << CodeImages::qr(payload, 4, &error) << QStringLiteral("QR-Code") << payload;
        QTest::newRow("ean-13") << CodeImages::ean13("4006381333931") << QStringLiteral("EAN-13")
                                << QByteArray("4006381333931");
        // An empty symbology and empty data mark a row where the scan must find nothing.
        QTest::newRow("interleaved 2 of 5 is off")
            << CodeImages::interleaved2of5("12345670") << QString() << QByteArray();
    }
    void scansPackedGreyRows()
    {
        QFETCH(QImage, code);
        QFETCH(QString, symbology);
        QFETCH(QByteArray, data);
        QVERIFY(!code.isNull());
        const QImage frame = CodeImages::cameraFrame(code);
        const QByteArray grey = packedGrey(frame);
        void *scanner = m_create();
        QVERIFY(scanner);
        Found found;
        const int count = m_scan(scanner, reinterpret_cast<const uchar *>(grey.constData()), frame.width(),
                                 frame.height(), &collect, &found);
        // The scanner is destroyed before any check, since a failing QCOMPARE returns at once and
        // would leave it alive.
        m_destroy(scanner);
        // The returned count must match the number of callbacks made.
        QCOMPARE(count, found.data.size());
        if (symbology.isEmpty()) {
            QCOMPARE(count, 0);
            return;
        }
        QCOMPARE(found.symbologies, QStringList{symbology});
        QCOMPARE(found.data, QList<QByteArray>{data});
    }

    void badInputFindsNothing()
    {
        const uchar pixel = 0;
        // A null scanner, null pixels, a zero width and a negative height each return 0.
        QCOMPARE(m_scan(nullptr, &pixel, 1, 1, &collect, nullptr), 0);
        void *scanner = m_create();
        QCOMPARE(m_scan(scanner, nullptr, 1, 1, &collect, nullptr), 0);
        QCOMPARE(m_scan(scanner, &pixel, 0, 1, &collect, nullptr), 0);
        QCOMPARE(m_scan(scanner, &pixel, 1, -1, &collect, nullptr), 0);
        // A code found with no callback is only counted.
        QString error;
        const QImage frame = CodeImages::cameraFrame(CodeImages::qr("abc", 4, &error));
        const QByteArray grey = packedGrey(frame);
        // With no callback the found code is counted, so the result is 1.
        QCOMPARE(m_scan(scanner, reinterpret_cast<const uchar *>(grey.constData()), frame.width(),
                        frame.height(), nullptr, nullptr),
                 1);
        m_destroy(scanner);
        // Destroying a null scanner must be accepted.
        m_destroy(nullptr);
    }

    void theReaderFindsTheModuleOfTheBuild()
    {
        // Canonical paths are compared, so a relative or linked path to the same module still
        // matches.
        QCOMPARE(QFileInfo(CodeReader::modulePath()).canonicalFilePath(),
                 QFileInfo(m_library.fileName()).canonicalFilePath());
        QVERIFY(CodeReader::isAvailable());
    }

private:
    // Holds the module whose entry points initTestCase resolved.
    QLibrary m_library;
    CreateScanner m_create = nullptr;
    DestroyScanner m_destroy = nullptr;
    ScanCodes m_scan = nullptr;
};

QTEST_MAIN(tst_CodeReaderModule)
#include "tst_CodeReaderModule.moc"
