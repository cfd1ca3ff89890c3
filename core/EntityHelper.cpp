/*
 * Converts between the dealer service's JSON and records, and formats service time texts for
 * lists. Time texts are read in Clock's time zone, through a hand-written reader for the common
 * minute shape and QDateTime parsing for the rest. JSON objects fill records through each
 * RecordClass's key-to-slot table. Records go back out as JSON, query text or escaped forms
 * through entityToFields, which lists only the properties the record's own class declares.
 */
#include "EntityHelper.h"

#include "ServiceFlag.h"
#include "ServiceNumber.h"
#include "Session.h"

#include "platform/Clock.h"
#include "platform/Reachability.h"
#include "platform/TextMeasure.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QUrl>

namespace {
// Seconds between 1970-01-01 and 2001-01-01 00:00:00 UTC.
constexpr qint64 kReferenceEpoch = 978307200;

const QString kMinuteFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// The digits of text[from, from + count) as a number, or -1 when one is not a digit.
int digitsAt(const QString &text, qsizetype from, qsizetype count)
{
    // The caller guarantees the range lies inside the text; readMinuteShape has already checked
    // the length is 16.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

// A text of exactly the shape "yyyy-MM-dd HH:mm" read by hand (each listing and lead row reads
// one or two, and the general format parser costs tens of microseconds each); false for any
// other shape, which the general parser then reads.
bool readMinuteShape(const QString &text, QDate *date, QTime *time)
{
    // The separators are checked first, so "2024/05/01 10:30" fails here without any digits being
    // read and falls back to the general parser.
    if (text.size() != 16 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' ' ||
        text.at(13) != u':')
        return false;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
    // A field out of range, such as month 13, passes this check. It makes the QDate invalid, which
    // readLocalTime rejects afterwards.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
        return false;
    *date = QDate(year, month, day);
    *time = QTime(hour, minute);
    return true;
}

// A "yyyy-MM-dd HH:mm"-style text read as a wall time in the clock's time zone.
QDateTime readLocalTime(const QString &text, const QString &format)
{
    if (text.isEmpty())
        return QDateTime();
    QDate date;
    QTime time;
    // The fast reader is used only for the exact minute format. Any other format, or a text of
    // another shape, goes to QDateTime::fromString.
    if (!(format == kMinuteFormat && readMinuteShape(text, &date, &time))) {
        const QDateTime parsed = QDateTime::fromString(text, format);
        if (!parsed.isValid())
            return QDateTime();
        date = parsed.date();
        time = parsed.time();
    }
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // The parsed wall time is placed in the clock's zone, not the system's. A wall time that does
    // not exist in that zone, such as one inside a daylight-saving gap, gives a null result.
    const QDateTime zoned(date, time, Clock::timeZone());
    return zoned.isValid() ? zoned : QDateTime();
}

QString shortListTime(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    // The day is compared in the time's own zone, which is the clock's zone for every caller here,
    // against Clock's current date.
    const QDate today = Clock::currentDate();
    const QDate day = time.date();
    if (day == today)
        return time.toString(QStringLiteral("HH:mm"));
    if (day.year() == today.year())
        return time.toString(QStringLiteral("MM-dd"));
    return time.toString(QStringLiteral("yy-MM-dd"));
}
} // namespace

bool IsEmptyValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return true;
    case QJsonValue::String:
        return value.toString().isEmpty();
    case QJsonValue::Array:
        return value.toArray().isEmpty();
    case QJsonValue::Object:
        return value.toObject().isEmpty();
    default:
        return false;
    }
}

// Covers the same cases as the JSON overload for values stored in record fields. A QStringList
// converts to a list for the count.
bool IsEmptyValue(const QVariant &value)
{
    if (!value.isValid())
        return true;
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return true;
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::QByteArray:
        return value.toByteArray().isEmpty();
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return value.toList().isEmpty();
    case QMetaType::QVariantMap:
        return value.toMap().isEmpty();
    case QMetaType::QVariantHash:
        return value.toHash().isEmpty();
    case QMetaType::QJsonArray:
        return value.toJsonArray().isEmpty();
    case QMetaType::QJsonObject:
        return value.toJsonObject().isEmpty();
    case QMetaType::QJsonValue:
        return IsEmptyValue(value.toJsonValue());
    default:
        break;
    }
    // BeanList and BeanPtr are registered types without fixed type ids, so they are compared after
    // the switch. A null bean pointer counts as empty.
    if (value.userType() == qMetaTypeId<BeanList>())
        return value.value<BeanList>().isEmpty();
    if (value.userType() == qMetaTypeId<BeanPtr>())
        return value.value<BeanPtr>().isNull();
    return false;
}

double DateStrInterval(const QString &a, const QString &b)
{
    auto secondsSinceReference = [](const QString &text) -> double {
        const QDateTime t = readLocalTime(text, kMinuteFormat);
        if (!t.isValid())
            return 0.0;
        // The reference epoch is subtracted so an unreadable text's 0.0 stands for the same
        // instant. For example, 10:30 and 10:00 of one day give 1800.
        return double(t.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceEpoch);
    };
    return secondsSinceReference(a) - secondsSinceReference(b);
}

EntityHelper *EntityHelper::sharedEntityHelper()
{
    // The instance is created on the first call; C++ makes that first initialisation thread-safe.
    static EntityHelper helper;
    return &helper;
}

bool EntityHelper::IsEnableWIFI()
{
    return Reachability::isLocalNetworkReachable();
}

bool EntityHelper::IsEnable3G()
{
    return Reachability::isInternetReachable();
}

QString EntityHelper::JSONRepresentation(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    qWarning("-JSONRepresentation failed. Error is: %s",
             "only a list or a dictionary can be written as JSON text");
    return QString();
}

QJsonValue EntityHelper::JSONValue(const QString &text)
{
    // Only a null text is refused here. An empty but non-null text goes to the parser and fails
    // there with its error logged.
    if (text.isNull()) {
        qWarning("-JSONValue failed. Error is: %s", "no text");
        return QJsonValue(QJsonValue::Undefined);
    }
    return JSONValue(text.toUtf8());
}

QJsonValue EntityHelper::JSONValue(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    // On any parse error nothing is returned, so a document with trailing garbage gives Undefined
    // instead of a partial value.
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        qWarning("-JSONValue failed. Error is: %s (at offset %d)", qPrintable(error.errorString()),
                 int(error.offset));
        return QJsonValue(QJsonValue::Undefined);
    }
    if (doc.isArray())
        return doc.array();
    // Any document that is not an array is returned as an object.
    return doc.object();
}

void EntityHelper::dictionaryToEntity(const QJsonObject &dict, BaseBean *entity)
{
    if (!entity)
        return;
    const RecordClass &cls = entity->recordClass();
    // Each key fills at most one field and each field is filled by at most one key, so the
    // order of filling does not matter. Looking the class's keys up in the dictionary avoids
    // making a text of every key; a small dictionary is walked instead.
    const auto &keys = cls.jsonKeys();
    // The smaller side is walked. A 5-key dictionary against a 30-key class gives 20 < 30, so its
    // 5 keys are looked up in the class. A 10-key dictionary gives 40 ≥ 30, so the class's 30 keys
    // are looked up in the dictionary.
    if (dict.size() * 4 < keys.size()) {
        for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) {
            const int slot = cls.slotForJsonKey(it.key());
            if (slot >= 0)
                entity->setValueAt(slot, BaseBean::fieldValueOfJson(it.value()));
        }
        return;
    }
    for (const auto &key : keys) {
        const auto it = dict.constFind(key.first);
        if (it != dict.constEnd())
            entity->setValueAt(key.second, BaseBean::fieldValueOfJson(it.value()));
    }
}

BeanPtr EntityHelper::getPersonnalBean(const QJsonValue &dict, const RecordClass &cls)
{
    return BaseBean::withRow(cls, dict);
}

BeanPtr EntityHelper::getPersonnalBean(const QJsonValue &dict, const QString &className)
{
    const RecordClass *cls = RecordClass::find(className);
    if (!cls) {
        qWarning("EntityHelper: no record class is named \"%s\"", qPrintable(className));
        return BeanPtr();
    }
    return getPersonnalBean(dict, *cls);
}

BeanList EntityHelper::getPropDict(const QJsonValue &list, const RecordClass &cls)
{
    BeanList out;
    if (!list.isArray())
        return out; // empty values and non-lists give nothing
    const QJsonArray array = list.toArray();
    out.reserve(array.size());
    for (const QJsonValue &element : array)
        out.append(BaseBean::withRow(cls, element));
    return out;
}

BeanList EntityHelper::getPropDict(const QJsonValue &list, const QString &className)
{
    const RecordClass *cls = RecordClass::find(className);
    if (!cls) {
        qWarning("EntityHelper: no record class is named \"%s\"", qPrintable(className));
        return BeanList();
    }
    return getPropDict(list, *cls);
}

QList<QPair<QString, QVariant>> EntityHelper::entityToFields(const BaseBean &entity)
{
    QList<QPair<QString, QVariant>> out;
    // declaredFields() has no inherited fields; non-property fields are skipped, so each pair is a
    // named property in declaration order.
    for (const FieldInfo &f : entity.recordClass().declaredFields()) {
        if (f.isProperty())
            out.append({f.name, entity.valueAt(f.slot)});
    }
    return out;
}

QJsonObject EntityHelper::entityToDictionary(const BaseBean &entity)
{
    return entity.toDictionary();
}

QJsonArray EntityHelper::entityArrayToArray(const BeanList &entities)
{
    QJsonArray out;
    for (const BeanPtr &b : entities)
        out.append(b ? QJsonValue(entityToDictionary(*b)) : QJsonValue(QJsonValue::Null));
    return out;
}

QString EntityHelper::entityToStr(const BaseBean &entity)
{
    QString out;
    for (const auto &field : entityToFields(entity)) {
        // Every pair is written with a leading '&' and the first one is then turned into '?'. The
        // result is "?A=1&B=2", or the empty text when there are no properties.
        out += QLatin1Char('&');
        out += field.first;
        out += QLatin1Char('=');
        out += BaseBean::variantToText(field.second);
    }
    if (!out.isEmpty())
        out[0] = QLatin1Char('?');
    return out;
}

QJsonObject EntityHelper::entityUtf8ToDictionary(const BaseBean &entity)
{
    // These characters are kept as they are, not escaped. Since '%' is among them, a text that is
    // already escaped is not escaped twice.
    static const QByteArray reserved("!#$&'()*+,/:;=?@[]~%");
    QJsonObject out;
    for (const auto &field : entityToFields(entity)) {
        // Absent properties are left out rather than written as null, unlike entityToDictionary.
        if (!field.second.isValid())
            continue;
        if (field.second.typeId() == QMetaType::QString) {
            out.insert(field.first,
                       QString::fromLatin1(QUrl::toPercentEncoding(field.second.toString(), reserved)));
        } else {
            out.insert(field.first, BaseBean::variantToJson(field.second));
        }
    }
    return out;
}

QString EntityHelper::timeBeforeNew(qint64 msecsSince1970)
{
    // A time from the service may be anything: times before the year 1 read as the year 1 (the
    // text stays a count of months that fits its number).
    constexpr qint64 firstSecond = -62135596800; // 0001-01-01T00:00:00Z
    // Clamping to the year 1 keeps fromSecsSinceEpoch valid for any service value, so garbage
    // times still produce a month count.
    const qint64 secs = qMax(msecsSince1970 / 1000, firstSecond);
    const QTimeZone zone = Clock::timeZone();
    const QDateTime from = QDateTime::fromSecsSinceEpoch(secs, zone);
    const QDateTime to = Clock::currentDateTime();
    if (!from.isValid() || from >= to)
        return QStringLiteral("刚刚");
    // A first guess counts calendar months only. For example, 10:00 on the 31st of one month
    // against 09:00 on the 15th of the next gives 1.
    const qint64 monthSpan =
        (qint64(to.date().year()) - from.date().year()) * 12 + (to.date().month() - from.date().month());
    int months = ServiceNumber::toInt(monthSpan);
    QDateTime anchor = from.addMonths(months);
    // For that example, from.addMonths(1) lands on the next month's last day at 10:00, which is
    // after now, so months drops to 0. The rest, 14 days 23 hours, shows as "14天前".
    while (months > 0 && anchor > to) {
        --months;
        anchor = from.addMonths(months);
    }
    // secsTo measures real seconds, so the day and hour split stays correct across a
    // daylight-saving change in the zone.
    qint64 rest = anchor.secsTo(to);
    const qint64 days = rest / 86400;
    rest %= 86400;
    const qint64 hours = rest / 3600;
    rest %= 3600;
    const qint64 minutes = rest / 60;
    // Only the largest non-zero unit is shown; under a minute, or a time in the future, reads
    // "刚刚".
    if (months > 0)
        return QStringLiteral("%1个月前").arg(months);
    if (days > 0)
        return QStringLiteral("%1天前").arg(days);
    if (hours > 0)
        return QStringLiteral("%1小时前").arg(hours);
    if (minutes > 0)
        return QStringLiteral("%1分钟前").arg(minutes);
    return QStringLiteral("刚刚");
}

QString EntityHelper::dateString(const QString &text)
{
    // For the minute format this is the "yyyy-MM-dd" part; a text shorter than 10 characters is
    // returned whole.
    return text.left(10);
}

QString EntityHelper::nowDate()
{
    return Clock::currentDateTime().toString(kMinuteFormat);
}

QString EntityHelper::DateStrWithDateAndTime(const QString &text)
{
    const QDateTime t = readLocalTime(text, kMinuteFormat);
    return t.isValid() ? t.toString(QStringLiteral("MM-dd HH:mm")) : QString();
}

QString EntityHelper::DateStr(const QString &text)
{
    return shortListTime(readLocalTime(text, kMinuteFormat));
}

QString EntityHelper::DateStrWithSecond(const QString &text)
{
    // Slash-separated texts always take the general parser, because only the exact minute format
    // uses the fast reader.
    return shortListTime(readLocalTime(text, QStringLiteral("yyyy/MM/dd HH:mm")));
}

bool EntityHelper::OperationJudgment(const QString &resourceId)
{
    // The permission id is looked up in the stored Resource dictionary of the session; ServiceFlag
    // decides what counts as true.
    return ServiceFlag::isTrue(Session::resource().value(resourceId));
}

QSizeF EntityHelper::sizeWithString(const QString &text, const QFont &font, const QSizeF &bound)
{
    return TextMeasure::size(text, font, bound);
}
