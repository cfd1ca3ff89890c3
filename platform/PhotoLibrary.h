#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The phone's photo library, here the user's pictures folder: "Morvaline" in the desktop's
// pictures location (MORVALINE_PICTURES_DIR names another folder).
class PhotoLibrary
{
public:
    static QString folder();
    // Saves the photo in the file to the library, off the main thread: the file is copied as
    // it is (no quality lost) under its own name, or with " (2)", " (3)"... when that is taken.
    // A file that is not a readable picture is not saved. `done` runs on the main thread with
    // the saved path (empty on failure) unless `guard` is gone.
    static void saveImageFile(const QString &path, QObject *guard,
                              std::function<void(const QString &saved)> done);
    // The same on the calling thread.
    static QString saveImageFileNow(const QString &path);

    // Tests: another folder (empty restores the default).
    static void setFolderOverride(const QString &path);
};
