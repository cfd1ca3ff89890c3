#pragma once

#include <QByteArray>
#include <QString>

// File, identifier and text utilities (class operations only).
class FileManger
{
public:
    enum FolderKind { Documents, Caches };

    // A fresh identifier: 32 upper-case hexadecimal digits.
    static QString genUUID();

    // Path under the documents / caches folder; the folder that will hold it is made.
    // A relative path that would leave the folder ("..", absolute) gives a null text.
    static QString documentFile(const QString &relativePath);
    static QString cacheFile(const QString &relativePath);
    // Makes the folder that will hold the path, with missing parents; failures ignored.
    static void createDirForFile(const QString &path);
    // Makes the folder, then writes the bytes as the file's whole content (replacing an earlier
    // file in one step); null bytes write nothing. True when written.
    static bool writeFile(const QString &path, const QByteArray &data);
    // Makes the relative path under the folder kind, with missing parents; null when it cannot.
    static QString createSubPath(const QString &relativePath, FolderKind kind);
    // Removes the relative path under the folder kind with everything in it. A symbolic link is
    // removed itself, never what it points to, and nothing outside the folder kind is touched.
    // True when nothing is left at the path (also when nothing was there); false for a path
    // outside the folder kind or when something could not be removed.
    static bool removeSubPath(const QString &relativePath, FolderKind kind);
    // The same for a full path, wherever it is; reads no folder setting, so any thread may call it.
    static bool removePath(const QString &path);

    static QByteArray readFile(const QString &path);
    static QByteArray readFile(const QString &path, qint64 index, qint64 length);
    static QString getResourceFilePath(const QString &name); // ":/" resources
    static QString readResourceFileText(const QString &name);
    static QString base64forData(const QByteArray &data);

    // Begins with "1" and is exactly 11 characters long (other characters not tested).
    static bool isValidateMobile(const QString &text);
    static bool isValidateEmail(const QString &text);
    // The user-defaults texts loginUserName and loginPassword are both non-empty.
    static bool canAutologon();
    // Appends "<yyyy-MM-dd HH:mm:ss>:--->: <message>" to log.txt in the caches folder when that
    // file exists, and logs the line.
    static void writeLog(const QString &message);
};
