#include "FtpFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace {
bool hasForbiddenCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

QString ftpTime(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QByteArray unixLine(const QString &path, const QString &name, time_t now)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    tm local{};
    ::localtime_r(&st.st_mtime, &local);
    // Recent entries show the time, older ones (or ones in the future) the year, as ls does.
    const time_t age = now - st.st_mtime;
    const bool recent = age >= 0 && age < 180LL * 24 * 3600;
    const bool dir = S_ISDIR(st.st_mode);
    const char *mode = dir ? "drwxr-xr-x" : "-rw-r--r--";
    const long long size = dir ? 4096 : static_cast<long long>(st.st_size);
    char head[96];
    const int length =
        recent ? std::snprintf(head, sizeof head, "%s 1 ftp ftp %13lld %s %2d %02d:%02d ", mode, size,
                               months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min)
               : std::snprintf(head, sizeof head, "%s 1 ftp ftp %13lld %s %2d  %4d ", mode, size,
                               months[local.tm_mon % 12], local.tm_mday, local.tm_year + 1900);
    return QByteArray(head, std::clamp(length, 0, int(sizeof head) - 1)) + name.toUtf8() + "\r\n";
}
} // namespace

FtpFolder::FtpFolder(const QString &root) : m_root(QFileInfo(root).canonicalFilePath())
{
    if (!QFileInfo(m_root).isDir())
        m_root.clear();
}

QString FtpFolder::resolve(const QString &cwd, const QString &argument)
{
    if (hasForbiddenCharacter(argument) || hasForbiddenCharacter(cwd))
        return QString();
    const QString joined =
        argument.startsWith(QLatin1Char('/')) ? argument : cwd + QLatin1Char('/') + argument;
    QStringList parts;
    const QStringList pieces = joined.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (piece == QStringLiteral("."))
            continue;
        if (piece == QStringLiteral("..")) {
            if (parts.isEmpty())
                return QString();
            parts.removeLast();
            continue;
        }
        if (piece.startsWith(QLatin1Char('.')))
            return QString();
        parts << piece;
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool FtpFolder::isStorableName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
        hasForbiddenCharacter(name) || name.toUtf8().size() > 255)
        return false;
    const bool photo = name.endsWith(QStringLiteral(".jpg")) || name.endsWith(QStringLiteral(".png"));
    return photo && name.size() > 4;
}

bool FtpFolder::contains(const QString &realPath) const
{
    if (m_root.isEmpty() || realPath.isEmpty())
        return false;
    return realPath == m_root || realPath.startsWith(m_root + QLatin1Char('/'));
}

QString FtpFolder::existing(const QString &ftpPath, Kind kind) const
{
    if (m_root.isEmpty() || !ftpPath.startsWith(QLatin1Char('/')))
        return QString();
    const QFileInfo info(ftpPath == QStringLiteral("/") ? m_root : m_root + ftpPath);
    if (!info.exists()) // also a link that leads nowhere
        return QString();
    const QString real = info.canonicalFilePath();
    if (!contains(real))
        return QString();
    const QFileInfo target(real);
    if ((kind == File && !target.isFile()) || (kind == Directory && !target.isDir()))
        return QString();
    if (kind == AnyEntry && !target.isFile() && !target.isDir())
        return QString();
    return real;
}

QString FtpFolder::creatable(const QString &ftpPath) const
{
    if (m_root.isEmpty() || !ftpPath.startsWith(QLatin1Char('/')) || ftpPath == QStringLiteral("/"))
        return QString();
    const qsizetype slash = ftpPath.lastIndexOf(QLatin1Char('/'));
    const QString name = ftpPath.mid(slash + 1);
    if (!isStorableName(name))
        return QString();
    const QString parent = existing(slash == 0 ? QStringLiteral("/") : ftpPath.left(slash), Directory);
    if (parent.isEmpty())
        return QString();
    const QString target = parent + QLatin1Char('/') + name;
    const QFileInfo info(target);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return QString();
    return target;
}

QByteArray FtpFolder::facts(const QString &realPath, const QString &shownName)
{
    const QFileInfo info(realPath);
    QString line;
    if (info.isDir())
        line = QStringLiteral("type=dir;");
    else
        line = QStringLiteral("type=file;size=%1;").arg(info.size());
    line += QStringLiteral("modify=%1; %2\r\n").arg(ftpTime(info.lastModified()), shownName);
    return line.toUtf8();
}

QByteArray FtpFolder::listing(const QString &realPath, ListStyle style, const QDateTime &now) const
{
    QList<QPair<QString, QFileInfo>> entries; // shown name, real entry
    const QFileInfo self(realPath);
    if (!contains(realPath) || !self.exists())
        return QByteArray();
    if (self.isDir()) {
        const QDir dir(realPath);
        const QFileInfoList infos =
            dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo &info : infos) {
            if (info.fileName().startsWith(QLatin1Char('.')))
                continue;
            // The folder's own path is real already: only a link needs resolving.
            if (!info.isSymLink()) {
                entries.append({info.fileName(), info});
                continue;
            }
            const QString real = info.canonicalFilePath();
            if (!contains(real))
                continue;
            entries.append({info.fileName(), QFileInfo(real)});
        }
    } else {
        entries.append({self.fileName(), self});
    }
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QByteArray out;
    out.reserve(entries.size() * 72);
    for (const auto &[name, info] : entries) {
        switch (style) {
        case UnixList:
            out += unixLine(info.filePath(), name, now.toSecsSinceEpoch());
            break;
        case NameList:
            out += name.toUtf8() + "\r\n";
            break;
        case MachineList:
            out += facts(info.filePath(), name);
            break;
        }
    }
    return out;
}
