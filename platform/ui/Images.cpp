#include "Images.h"

#include <QFile>
#include <QHash>

namespace ui {

QPixmap Images::named(const QString &rawName)
{
    static QHash<QString, QPixmap> cache;
    if (rawName.isEmpty())
        return {};
    auto it = cache.constFind(rawName);
    if (it != cache.constEnd())
        return *it;
    QString base = rawName;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.endsWith(QLatin1String("@2x")))
        base.chop(3);
    QPixmap pm;
    const QString at2x = QStringLiteral(":/images/") + base + QStringLiteral("@2x.png");
    const QString at1x = QStringLiteral(":/images/") + base + QStringLiteral(".png");
    if (QFile::exists(at2x) && pm.load(at2x)) {
        pm.setDevicePixelRatio(2.0);
    } else if (QFile::exists(at1x) && pm.load(at1x)) {
        pm.setDevicePixelRatio(1.0);
    }
    cache.insert(rawName, pm);
    return pm;
}

bool Images::exists(const QString &name)
{
    return !named(name).isNull();
}

QSize Images::pointSize(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return {};
    return (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
}

} // namespace ui
