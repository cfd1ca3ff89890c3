#include "Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace ui {

namespace {
QString g_family;
bool g_installed = false;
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
    QFont f(g_family);
    f.setPixelSize(17);
    f.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(f);
}

QString Fonts::family()
{
    install();
    return g_family;
}

QFont Fonts::system(int pointSize)
{
    install();
    QFont f(g_family);
    f.setPixelSize(qMax(1, pointSize));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont Fonts::boldSystem(int pointSize)
{
    QFont f = system(pointSize);
    f.setBold(true);
    return f;
}

} // namespace ui
