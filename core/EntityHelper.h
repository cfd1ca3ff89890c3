#pragma once

#include "BaseBean.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QVariant>

// Emptiness: absent (undefined / invalid), null, a text of length 0, a list or dictionary
// without elements. Numbers and flags are never empty.
bool IsEmptyValue(const QJsonValue &value);
bool IsEmptyValue(const QVariant &value);
inline bool IsEmptyValue(const QString &text)
{
    return text.isEmpty();
}

// Seconds from B to A (A minus B) of two "yyyy-MM-dd HH:mm" texts read in the clock's time zone;
// a null, empty or unreadable text counts as 2001-01-01 00:00:00 UTC. A is earlier when < 0.
double DateStrInterval(const QString &a, const QString &b);

// Maps the dealer service's JSON to records and records to forms and queries, by field name,
// through each record class's field table. Stateless; safe on any thread.
class EntityHelper
{
public:
    static EntityHelper *sharedEntityHelper();

    // Reachability.
    static bool IsEnableWIFI();
    static bool IsEnable3G();

    // JSON text. Both give nothing (null text / QJsonValue::Undefined) on failure and log
    // "-JSONRepresentation failed. Error is: ..." / "-JSONValue failed. Error is: ...".
    static QString JSONRepresentation(const QJsonValue &listOrDictionary);
    static QString JSONRepresentation(const QJsonArray &list) { return JSONRepresentation(QJsonValue(list)); }
    static QString JSONRepresentation(const QJsonObject &dict)
    {
        return JSONRepresentation(QJsonValue(dict));
    }
    static QJsonValue JSONValue(const QString &text);
    static QJsonValue JSONValue(const QByteArray &utf8);

    // The value a JSON value becomes in a record field (BaseBean::fieldValueOfJson).
    static QVariant convertJsonValue(const QJsonValue &value) { return BaseBean::fieldValueOfJson(value); }

    // JSON to records. A record keeps its row and converts it when a field is first used
    // (see BaseBean); what it then holds is what dictionaryToEntity gives.
    // One record per element, in order; nothing (an empty list) for an empty or non-list value
    // or an unknown class. An element that is not a dictionary gives a record with no field set,
    // so the records stay in step with the list's positions.
    static BeanList getPropDict(const QJsonValue &list, const QString &className);
    static BeanList getPropDict(const QJsonValue &list, const RecordClass &cls);
    template<class T>
    static QList<QSharedPointer<T>> getPropDict(const QJsonValue &list)
    {
        return beanListCast<T>(getPropDict(list, T::staticRecordClass()));
    }
    // A filled record of the named class; nothing for an unknown class or an absent / null
    // value; a record with no field set for a value that is not a dictionary.
    static BeanPtr getPersonnalBean(const QJsonValue &dict, const QString &className);
    static BeanPtr getPersonnalBean(const QJsonValue &dict, const RecordClass &cls);
    template<class T>
    static QSharedPointer<T> getPersonnalBean(const QJsonValue &dict)
    {
        return getPersonnalBean(dict, T::staticRecordClass()).template staticCast<T>();
    }
    // Fills the record: each key K sets the property whose setter is "set" + K.
    static void dictionaryToEntity(const QJsonObject &dict, BaseBean *entity);

    // Records to forms and queries: the properties the record's own class declares, in
    // declaration order (inherited ones left out).
    // Name/value pairs; a property without a value has an invalid QVariant.
    static QList<QPair<QString, QVariant>> entityToFields(const BaseBean &entity);
    // The form: a property without a value is entered as JSON null.
    static QJsonObject entityToDictionary(const BaseBean &entity);
    static QJsonArray entityArrayToArray(const BeanList &entities);
    // "?A=1&B=2&C=" — values unescaped (callers escape first); no value gives "A=";
    // the empty text for a class that declares no property.
    static QString entityToStr(const BaseBean &entity);
    // As entityToDictionary, without the absent properties, texts percent-escaped (UTF-8)
    // except for characters reserved in addresses.
    static QJsonObject entityUtf8ToDictionary(const BaseBean &entity);

    // Dates (all through Clock: its current time and time zone).
    static QString timeBeforeNew(qint64 msecsSince1970);
    static QString dateString(const QString &text); // the first 10 characters
    static QString nowDate(); // "yyyy-MM-dd HH:mm", now, local
    static QString DateStrWithDateAndTime(const QString &text); // "MM-dd HH:mm"; null when unreadable
    static QString DateStr(const QString &text); // "HH:mm" today, "MM-dd" this year, else "yy-MM-dd"
    static QString DateStrWithSecond(const QString &text); // as DateStr for "yyyy/MM/dd HH:mm"
    static double DateStrInterval(const QString &a, const QString &b) { return ::DateStrInterval(a, b); }

    // The flag stored in user defaults' "Resource" dictionary under the permission id.
    static bool OperationJudgment(const QString &resourceId);

    // The size a text needs within a bounding size, wrapped by words (TextMeasure::size: whole
    // lines, both sides rounded up).
    static QSizeF sizeWithString(const QString &text, const QFont &font, const QSizeF &bound);

    static bool IsEmptyValue(const QJsonValue &value) { return ::IsEmptyValue(value); }
    static bool IsEmptyValue(const QVariant &value) { return ::IsEmptyValue(value); }
};

// Copies same-named fields from one record to another (see BaseBean::cloneTo).
inline void cloneTo(const BaseBean &source, BaseBean *target)
{
    source.cloneTo(target);
}
