#pragma once

#include <QString>

// The phone's folders, all below one data root:
//   <root>                      MORVALINE_HOME, else ~/.local/share/morvaline
//   <root>/Documents            documents (outbox database, photos, album, crash report)
//   <root>/Library/Caches       caches (image download cache, log)
//   <root>/Library/Preferences  user defaults
// Every folder made here is made with mode 0700.
class Folders
{
public:
    enum Kind { Documents, Caches };

    static QString dataRoot();
    static QString documentsPath();
    static QString cachesPath();
    static QString preferencesPath();
    static QString path(Kind kind);

    // Makes the folder (and its missing parents below the root) with mode 0700.
    // Gives false when it could not be made.
    static bool ensureDir(const QString &path);
    // A file the build puts beside the application (a module, the text face), by name: beside the
    // running program, else, for programs of the build tree other than the application (tests,
    // benchmarks), in the build's application folder. Empty when neither has it.
    static QString besideApplication(const QString &name);

    // Tests: use another data root (empty restores MORVALINE_HOME / the default).
    static void setDataRootOverride(const QString &path);
};
