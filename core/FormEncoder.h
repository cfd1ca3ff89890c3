#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The fields of a request form, in the order they are written. A value is
//  - text (QString): percent-escaped once more by the encoder (an already escaped value
//    therefore arrives escaped twice, as the dealer service expects);
//  - a number or flag: its decimal text, unescaped;
//  - a null/invalid QVariant (a record field without value): the null marker "<null>".
using FormFields = QList<QPair<QString, QVariant>>;

// application/x-www-form-urlencoded bodies. Unlike QUrlQuery this escapes "+", "/" and every
// other reserved character, so the peer never reads a "+" as a space.
class FormEncoder
{
public:
    static QByteArray contentType();
    static QByteArray encode(const FormFields &fields);
    // The printed form of a non-text value ("12", "1.5", "<null>").
    static QByteArray printedValue(const QVariant &value);

    static FormFields fromMap(const QVariantMap &map);
    static FormFields fromJson(const QJsonObject &object);
    // Sets key to value, replacing an existing field of that name in place, else appending.
    static void set(FormFields &fields, const QString &key, const QVariant &value);
    static QVariant value(const FormFields &fields, const QString &key);
};
