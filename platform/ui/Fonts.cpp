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
    const QStringList candidates = {
        QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"),
        QStringLiteral("/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"),
    };
    for (const QString &path : candidates) {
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
