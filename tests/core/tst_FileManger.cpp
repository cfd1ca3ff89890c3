/*
 * Tests FileManger's static helpers: mobile and email checks, UUID text, paths under the documents
 * and caches folders, writing and reading files, removing subfolders, the auto-logon check against
 * stored defaults, Base64 and resource paths, and appending to a log. init gives each test a new
 * TempHome and cleanup deletes it. The checks assume each test starts with no log file and no
 * stored login name or password. Paths are built from Folders::documentsPath and
 * Folders::cachesPath, and the FileManger calls are expected to resolve to the same places.
 */
#include "core/FileManger.h"
#include "platform/Folders.h"
#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

class tst_FileManger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_home = new TempHome; }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }
    void isValidateMobile_data();
    void isValidateMobile();
    void isValidateEmail_data();
    void isValidateEmail();
    void genUUID();
    void documentFileMakesItsFolder();
    void writeFile();
    void removeSubPath();
    void pathsStayInsideTheirFolder_data();
    void pathsStayInsideTheirFolder();
    void canAutologon();
    void smallHelpers();
    void writeLogOnlyWhenTheFileExists();

private:
    TempHome *m_home = nullptr;
};

void tst_FileManger::isValidateMobile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Only the length of 11 and the leading 1 decide: letters in the other places still pass,
    // while 10 or 12 characters or another first digit fail.
    QTest::newRow("mobile") << "13800138000" << true;
    QTest::newRow("letters pass") << "1abcdefghij" << true;
    QTest::newRow("10 characters") << "1380013800" << false;
    QTest::newRow("12 characters") << "138001380000" << false;
    QTest::newRow("not 1") << "23800138000" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("absent") << QString() << false;
}

void tst_FileManger::isValidateMobile()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(FileManger::isValidateMobile(text), valid);
}

void tst_FileManger::isValidateEmail_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "dealer.one+x@example.test" << true;
    // A four-letter-or-longer top-level domain like "museum" is rejected, and text after the
    // address fails, so the whole string must match.
    QTest::newRow("long tld") << "a@b.museum" << false;
    QTest::newRow("no at") << "dealer.example.test" << false;
    QTest::newRow("trailing text") << "a@b.cn x" << false;
}

void tst_FileManger::isValidateEmail()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(FileManger::isValidateEmail(text), valid);
}

void tst_FileManger::genUUID()
{
    // 32 uppercase hex digits with no dashes; two calls must differ.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    const QString a = FileManger::genUUID();
    QVERIFY(form.match(a).hasMatch());
    QVERIFY(a != FileManger::genUUID());
}

void tst_FileManger::documentFileMakesItsFolder()
{
    // documentFile joins the relative path to the documents folder and creates the parent folder,
    // but not the file itself.
    const QString path = FileManger::documentFile(QStringLiteral("拍照助手/a.png"));
    QCOMPARE(path, Folders::documentsPath() + QStringLiteral("/拍照助手/a.png"));
    QVERIFY(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    QVERIFY(!QFileInfo::exists(path));
    const QString cache = FileManger::cacheFile(QStringLiteral("ImageCache/x"));
    QVERIFY(cache.startsWith(Folders::cachesPath()));
    QVERIFY(QFileInfo(QFileInfo(cache).absolutePath()).isDir());
}

void tst_FileManger::writeFile()
{
    const QString path = Folders::documentsPath() + QStringLiteral("/deep/er/file.bin");
    // Writing no bytes returns false and writes no file, yet still creates the folders on the way.
    QVERIFY(!FileManger::writeFile(path, QByteArray())); // no bytes: nothing written...
    QVERIFY(QFileInfo(QFileInfo(path).absolutePath()).isDir()); // ...but the folder is made
    QVERIFY(!QFile::exists(path));
    QVERIFY(FileManger::writeFile(path, QByteArray("first, longer content")));
    QVERIFY(FileManger::writeFile(path, QByteArray("second")));
    QCOMPARE(FileManger::readFile(path), QByteArray("second")); // whole content replaced
    // readFile(path, offset, length): 3 bytes from offset 1 of "second" give "eco"; a negative
    // offset gives nothing.
    QCOMPARE(FileManger::readFile(path, 1, 3), QByteArray("eco"));
    QVERIFY(FileManger::readFile(path, -1, 3).isEmpty());
    QVERIFY(FileManger::readFile(path + QStringLiteral(".missing")).isEmpty());
}

void tst_FileManger::removeSubPath()
{
    const QString folder = FileManger::createSubPath(QStringLiteral("ImageCache/sub"), FileManger::Caches);
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(FileManger::writeFile(folder + QStringLiteral("/x.png"), QByteArray("x")));
    // Removing a subfolder takes its content with it and leaves the caches folder itself in place.
    QVERIFY(FileManger::removeSubPath(QStringLiteral("ImageCache"), FileManger::Caches));
    QVERIFY(!QFileInfo::exists(Folders::cachesPath() + QStringLiteral("/ImageCache")));
    QVERIFY(QFileInfo(Folders::cachesPath()).isDir());
    // Missing: nothing left to remove.
    QVERIFY(FileManger::removeSubPath(QStringLiteral("ImageCache"), FileManger::Caches));
}

void tst_FileManger::pathsStayInsideTheirFolder_data()
{
    QTest::addColumn<QString>("relative");
    // Each path would leave the caches folder or name it whole: removeSubPath refuses with false,
    // and documentFile and createSubPath return the null string.
    QTest::newRow("parent") << "../Documents";
    QTest::newRow("nested parent") << "a/../../Documents";
    QTest::newRow("absolute") << "/tmp";
    QTest::newRow("the folder itself") << ".";
    QTest::newRow("empty") << "";
}

void tst_FileManger::pathsStayInsideTheirFolder()
{
    QFETCH(QString, relative);
    // Something that must survive next to the caches folder.
    QVERIFY(FileManger::writeFile(Folders::documentsPath() + QStringLiteral("/keep.txt"), QByteArray("k")));
    QVERIFY(!FileManger::removeSubPath(relative, FileManger::Caches));
    QVERIFY(QFile::exists(Folders::documentsPath() + QStringLiteral("/keep.txt")));
    QVERIFY(QFileInfo(Folders::cachesPath()).isDir());
    QVERIFY(FileManger::documentFile(relative).isNull());
    QVERIFY(FileManger::createSubPath(relative, FileManger::Caches).isNull());
}

void tst_FileManger::canAutologon()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QVERIFY(!FileManger::canAutologon());
    // setString takes the value first and the key second.
    defaults.setString(QStringLiteral("demo"), QStringLiteral("loginUserName"));
    QVERIFY(!FileManger::canAutologon());
    defaults.setString(QStringLiteral("demo1234"), QStringLiteral("loginPassword"));
    QVERIFY(FileManger::canAutologon());
    // An empty password turns auto-logon off again, just as an absent one does.
    defaults.setString(QString(QLatin1String("")), QStringLiteral("loginPassword"));
    QVERIFY(!FileManger::canAutologon());
}

void tst_FileManger::smallHelpers()
{
    // The input ends in a byte outside ASCII, and the result shows the "=" padding.
    QCOMPARE(FileManger::base64forData(QByteArray("Morvaline\xff")), QStringLiteral("TW9ydmFsaW5l/w=="));
    // Resource paths are prefixed with ":/".
    QCOMPARE(FileManger::getResourceFilePath(QStringLiteral("a.png")), QStringLiteral(":/a.png"));
}

void tst_FileManger::writeLogOnlyWhenTheFileExists()
{
    const QString log = Folders::cachesPath() + QStringLiteral("/log.txt");
    // writeLog never creates the log file; while it is missing the entry is dropped.
    FileManger::writeLog(QStringLiteral("not kept"));
    QVERIFY(!QFile::exists(log));
    QVERIFY(FileManger::writeFile(log, QByteArray("")));
    FileManger::writeLog(QStringLiteral("kept"));
    FileManger::writeLog(QStringLiteral("again"));
    const QString text = QString::fromUtf8(FileManger::readFile(log));
    // The first entry begins with a line of 30 dashes.
    QVERIFY2(text.startsWith(QString(30, QLatin1Char('-'))), qPrintable(text));
    // Each entry is a timestamp, ":--->: ", the message and a newline.
    QVERIFY(text.contains(
        QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:--->: kept\n"))));
    // Entries are appended in call order.
    QVERIFY(text.endsWith(QStringLiteral(":--->: again\n")));
}

QTEST_GUILESS_MAIN(tst_FileManger)
#include "tst_FileManger.moc"
