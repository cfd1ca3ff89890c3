/*
 * Builds paths inside the app's documents and caches folders and reads, writes and removes files
 * there. Relative paths go through pathUnder, which refuses absolute paths and paths that climb
 * out of the folder, so documentFile, cacheFile, createSubPath and removeSubPath act only inside
 * their folder. writeFile, removePath and readFile take full paths. The file also has small text
 * checks, resource paths, Base64, and a log that appends only when its file already exists.
 */
#include "FileManger.h"

#include "Session.h"

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/Uuid.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {
// The path of a relative path under a folder; null when it would leave the folder.
QString pathUnder(const QString &folder, const QString &relativePath)
{
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return QString();
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(cleanFolder + QLatin1Char('/') + relativePath);
    // Under "/a/docs", the path "../x" cleans to "/a/x" and is refused. The trailing '/' also
    // refuses a sibling such as "/a/docsx", and "." cleans to the folder itself and is refused.
    if (!path.startsWith(cleanFolder + QLatin1Char('/')))
        return QString();
    return path;
}

QString folderOf(FileManger::FolderKind kind)
{
    return kind == FileManger::Documents ? Folders::documentsPath() : Folders::cachesPath();
}
} // namespace

QString FileManger::genUUID()
{
    return Uuid::genUUID();
}

QString FileManger::documentFile(const QString &relativePath)
{
    const QString path = pathUnder(Folders::documentsPath(), relativePath);
    if (!path.isEmpty())
        createDirForFile(path);
    return path;
}

QString FileManger::cacheFile(const QString &relativePath)
{
    const QString path = pathUnder(Folders::cachesPath(), relativePath);
    if (!path.isEmpty())
        createDirForFile(path);
    return path;
}

void FileManger::createDirForFile(const QString &path)
{
    if (path.isEmpty())
        return;
    Folders::ensureDir(QFileInfo(path).absolutePath());
}

bool FileManger::writeFile(const QString &path, const QByteArray &data)
{
    if (path.isEmpty())
        return false;
    createDirForFile(path);
    // The directory is made even for null data, which is then reported as a failure; an empty,
    // non-null array is passed on to be written.
    if (data.isNull())
        return false;
    QString error;
    // The file is created readable and writable by its owner only.
    if (!SafeFile::write(path, data, QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error)) {
        qWarning("FileManger: %s could not be written: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

QString FileManger::createSubPath(const QString &relativePath, FolderKind kind)
{
    const QString path = pathUnder(folderOf(kind), relativePath);
    if (path.isEmpty() || !Folders::ensureDir(path))
        return QString();
    return path;
}

bool FileManger::removeSubPath(const QString &relativePath, FolderKind kind)
{
    const QString path = pathUnder(folderOf(kind), relativePath);
    return !path.isEmpty() && removePath(path);
}

bool FileManger::removePath(const QString &path)
{
    const QFileInfo info(path);
    // removeRecursively() removes links it meets inside, it does not descend through them.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    // A dangling link reports exists() as false, so isSymLink() is checked as well and the link
    // itself is removed.
    if (info.exists() || info.isSymLink())
        return QFile::remove(path);
    // A path that is not there counts as removed, so removing twice succeeds.
    return true;
}

QByteArray FileManger::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray FileManger::readFile(const QString &path, qint64 index, qint64 length)
{
    QFile file(path);
    if (index < 0 || length < 0 || !file.open(QIODevice::ReadOnly) || !file.seek(index))
        return QByteArray();
    // When the file ends before index + length, only the bytes up to its end are returned.
    return file.read(length);
}

QString FileManger::getResourceFilePath(const QString &name)
{
    return QStringLiteral(":/") + name;
}

QString FileManger::readResourceFileText(const QString &name)
{
    return QString::fromUtf8(readFile(getResourceFilePath(name)));
}

QString FileManger::base64forData(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

bool FileManger::isValidateMobile(const QString &text)
{
    // Only the length of 11 characters and a leading '1' are checked; the other characters are
    // not.
    return text.size() == 11 && text.startsWith(QLatin1Char('1'));
}

bool FileManger::isValidateEmail(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}$"));
    return re.match(text).hasMatch();
}

bool FileManger::canAutologon()
{
    return Session::hasLegacyCredentials();
}

void FileManger::writeLog(const QString &message)
{
    static QMutex mutex;
    static bool first = true;
    const QString time = QLocale(QLocale::English, QLocale::UnitedStates)
                             .toString(Clock::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString line = QStringLiteral("%1:--->: %2\n").arg(time, message);
    qInfo("%s", qPrintable(line.trimmed()));
    // The console line is written before the lock is taken. The lock serialises the appends and
    // the one-time separator flag.
    QMutexLocker lock(&mutex);
    const QString path = Folders::cachesPath() + QStringLiteral("/log.txt");
    // Logging to the file happens only when log.txt already exists, so nothing is written until
    // that file is created.
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The 30-dash separator is written once per process run, directly before the first line and
    // with no newline of its own.
    if (first) {
        file.write(QByteArray(30, '-'));
        first = false;
    }
    file.write(line.toUtf8());
}
