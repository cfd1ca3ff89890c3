#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The one folder the photo share serves, and the rules that keep a desktop inside it.
//
// A desktop names files by FTP paths: "/" is the served folder, "a.jpg" is relative to the
// session's current folder. Every path is resolved here before the file system is touched:
// a path that climbs above "/", holds a backslash or a control character, or names a hidden
// entry (".x", which includes unfinished uploads) is refused; an existing entry is used only
// when its real path (symbolic links followed) lies inside the folder; a new file is made only
// under a photo name in a folder that lies inside.
class FtpFolder
{
public:
    enum Kind { AnyEntry, File, Directory };

    // `root` must exist; its real path is taken once, here.
    explicit FtpFolder(const QString &root);

    bool isValid() const { return !m_root.isEmpty(); }
    QString rootPath() const { return m_root; }

    // The normalised FTP path of `argument` seen from the FTP folder `cwd`; empty when refused.
    static QString resolve(const QString &cwd, const QString &argument);
    // A name a desktop may store or rename a file to: a plain name ending in ".jpg" or ".png"
    // (lower case, as the album lists them), at most 255 bytes in UTF-8.
    static bool isStorableName(const QString &name);

    // The real path of the existing entry at the FTP path `ftpPath`, when it lies inside the
    // folder and is of the wanted kind; empty otherwise.
    QString existing(const QString &ftpPath, Kind kind) const;
    // Where a file stored under `ftpPath` goes: its folder lies inside, its name is storable,
    // and no symbolic link, folder or other non-file stands under that name. Empty otherwise.
    QString creatable(const QString &ftpPath) const;
    // True when the real path lies in the folder (or is the folder).
    bool contains(const QString &realPath) const;

    enum ListStyle { UnixList, NameList, MachineList };
    // The listing of a folder or of a single file (real path from existing()), one line per
    // entry ending in CRLF. Entries that lead outside the folder or are hidden are left out.
    QByteArray listing(const QString &realPath, ListStyle style, const QDateTime &now) const;
    // The machine-readable facts of one entry ("type=file;size=..;modify=..; name").
    static QByteArray facts(const QString &realPath, const QString &shownName);

private:
    QString m_root;
};
