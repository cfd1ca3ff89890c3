#include "Fonts.h"

#include "platform/Folders.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

namespace ui {

namespace {
QString g_family;
// The cut text face's family, before the full face; empty without it.
QString g_textFamily;
bool g_installed = false;

QFont face(int pixelSize)
{
    QFont f(g_family);
    if (!g_textFamily.isEmpty())
        f.setFamilies({g_textFamily, g_family});
    f.setPixelSize(pixelSize);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
} // namespace

void Fonts::install()
{
    if (g_installed || !qGuiApp)
        return;
    g_installed = true;
    // The installed font by its family name: the font system already knows its file, so it is
    // not read again at start-up. Only where it is not installed is the file added.
    const QString installed = QStringLiteral("WenQuanYi Micro Hei");
    if (QFontDatabase::hasFamily(installed))
        g_family = installed;
    const QStringList candidates = {
        QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"),
        QStringLiteral("/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"),
    };
    for (const QString &path : g_family.isEmpty() ? candidates : QStringList()) {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) {
                g_family = families.first();
                break;
            }
        }
    }
    if (g_family.isEmpty())
        g_family = QGuiApplication::font().family();
    // The same face cut down to the characters the screens mostly show, first: its small file is
    // what drawing reads, instead of glyphs spread through the whole face's 5 MB. Characters it
    // lacks come from the full face behind it.
    // The build writes it (resources/make-text-face.py) beside the application.
    if (const QString path = Folders::besideApplication(QStringLiteral("morvaline-text.ttf"));
        !path.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty())
            g_textFamily = families.first();
    }
    QGuiApplication::setFont(face(17));
}

QString Fonts::family()
{
    install();
    return g_family;
}

QStringList Fonts::families()
{
    install();
    return g_textFamily.isEmpty() ? QStringList{g_family} : QStringList{g_textFamily, g_family};
}

QFont Fonts::system(int pointSize)
{
    install();
    const int size = qMax(1, pointSize);
    if (!g_installed)
        return face(size);
    // Each size is built once (a thread's own: photo workers make fonts too) and handed out as
    // copies, which share it: a screen's hundred labels build no font.
    thread_local QHash<int, QFont> faces;
    auto it = faces.constFind(size);
    if (it == faces.constEnd())
        it = faces.insert(size, face(size));
    return *it;
}

QFont Fonts::boldSystem(int pointSize)
{
    QFont f = system(pointSize);
    f.setBold(true);
    return f;
}

} // namespace ui
