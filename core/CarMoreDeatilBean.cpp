/*
 * Fills and reads a listing's derived photo and configuration fields. initWithCarDeatilBean stores
 * the JSON text of the raw PicList and BasicSet lists in PicListStr and BasicSetStr. The two
 * OBJList getters return the stored record lists when those are filled, and otherwise parse the
 * raw lists anew. The static helpers split, join and scan the "|"-joined photo texts that hold one
 * entry per photo.
 */
#include "CarMoreDeatilBean.h"

#include "EntityHelper.h"

MORVALINE_RECORD_IMPL(CarMoreDeatilBean, CarDeatilBean, CARMOREDEATILBEAN_FIELDS)

namespace {
// Split and join share this one separator, so photoEntries(joinPhotoEntries(list)) gives the list
// back, unless an entry holds a "|" or the list is a single empty entry.
const QChar kPhotoSeparator = QLatin1Char('|');

// The JSON text of a list field; nothing for a value that is not a list (a reply's empty list
// arrives as the empty text).
QString listText(const QJsonValue &value)
{
    if (!value.isArray()) {
        // A missing field (undefined) gives the empty text with no warning. Null, a string or an
        // object also gives the empty text, but logs a warning.
        if (!value.isUndefined())
            qWarning("-JSONRepresentation failed. Error is: %s", "not a list");
        return QString();
    }
    return EntityHelper::JSONRepresentation(value.toArray());
}
} // namespace

QSharedPointer<CarMoreDeatilBean>
CarMoreDeatilBean::initWithCarDeatilBean(const QSharedPointer<CarMoreDeatilBean> &record)
{
    // A null pointer is handed straight back.
    if (!record)
        return record;
    record->setPicListStr(listText(record->PicList()));
    record->setBasicSetStr(listText(record->BasicSet()));
    return record;
}

QList<PicListBeanPtr> CarMoreDeatilBean::PicOBJList() const
{
    const QList<PicListBeanPtr> stored = beanListCast<PicListBean>(PicOBJListStored());
    if (!stored.isEmpty())
        return stored;
    return EntityHelper::getPropDict<PicListBean>(PicList());
}

QList<BasicSetBeanPtr> CarMoreDeatilBean::BasicSetOBJList() const
{
    const QList<BasicSetBeanPtr> stored = beanListCast<BasicSetBean>(BasicSetOBJListStored());
    if (!stored.isEmpty())
        return stored;
    return EntityHelper::getPropDict<BasicSetBean>(BasicSet());
}

QStringList CarMoreDeatilBean::photoEntries(const QString &joined)
{
    if (joined.isEmpty())
        return QStringList();
    return joined.split(kPhotoSeparator);
}

QString CarMoreDeatilBean::joinPhotoEntries(const QStringList &entries)
{
    return entries.join(kPhotoSeparator);
}

QString CarMoreDeatilBean::coverFileName(const QString &filePaths, const QString &editTypes)
{
    const QStringList files = photoEntries(filePaths);
    const QStringList codes = photoEntries(editTypes);
    for (int i = 0; i < files.size(); ++i) {
        // A file that has no matching edit code counts as not removed. Example: files "a|b|c" with
        // codes "2|0" gives "b"; files "a|b" with codes "2" also gives "b".
        const QString code = i < codes.size() ? codes.at(i) : QString();
        if (code != QLatin1String("2"))
            return files.at(i);
    }
    return QString();
}
