/*
 * Builds application/x-www-form-urlencoded bodies from an ordered list of key/value fields. encode
 * converts each field to bytes once, adds up the exact escaped length and then fills one buffer of
 * that size. Text and byte values go through the percent-escape table; any other value is printed
 * by printedValue and copied unescaped. fromMap, fromJson, set and value build and query that
 * field list.
 */
#include "FormEncoder.h"

#include "PercentEscape.h"

#include <QJsonValue>
#include <QLocale>
#include <cmath>
#include <cstring>

QByteArray FormEncoder::contentType()
{
    return QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8");
}

QByteArray FormEncoder::printedValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QByteArrayLiteral("<null>");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // A whole number below 9e15 prints without a fraction: 3.0 gives "3", while 1.5 falls
        // through to the shortest form, "1.5". Every integer below this bound is exact as a double
        // and fits in qint64.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QByteArray::number(static_cast<qint64>(d));
        return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString().toUtf8();
    }
}

QByteArray FormEncoder::encode(const FormFields &fields)
{
    // Each field's bytes once (keys and texts as UTF-8, byte values as they are, other values
    // printed), then the exact length, then one pass writing through the escape table.
    struct Part
    {
        QByteArray key;
        QByteArray value;
        bool escaped;
    };
    QList<Part> parts;
    parts.reserve(fields.size());
    qsizetype size = 0;
    for (const auto &field : fields) {
        const QVariant &v = field.second;
        const int type = v.typeId();
        Part part{field.first.toUtf8(), QByteArray(), true};
        // The type test makes the direct cast of constData valid.
        if (type == QMetaType::QString)
            part.value = static_cast<const QString *>(v.constData())->toUtf8();
        else if (type == QMetaType::QByteArray)
            part.value = *static_cast<const QByteArray *>(v.constData());
        else {
            part.value = printedValue(v);
            part.escaped = false;
        }
        // The +1 counts the "=" between key and value.
        size += PercentEscape::encodedSize(part.key.constData(), part.key.size()) + 1;
        size += part.escaped ? PercentEscape::encodedSize(part.value.constData(), part.value.size())
                             : part.value.size();
        parts.append(std::move(part));
    }
    // n fields need n-1 "&" separators, so three fields add 2.
    if (parts.size() > 1)
        size += parts.size() - 1;
    // The buffer can start uninitialized because every byte is written below; the assert checks
    // that the counted size matched. No fields gives an empty body.
    QByteArray body(size, Qt::Uninitialized);
    char *out = body.data();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Part &part = parts.at(i);
        if (i > 0)
            *out++ = '&';
        out = PercentEscape::encodeInto(part.key.constData(), part.key.size(), out);
        *out++ = '=';
        if (part.escaped) {
            out = PercentEscape::encodeInto(part.value.constData(), part.value.size(), out);
        } else {
            memcpy(out, part.value.constData(), size_t(part.value.size()));
            out += part.value.size();
        }
    }
    Q_ASSERT(out == body.constData() + body.size());
    return body;
}

FormFields FormEncoder::fromMap(const QVariantMap &map)
{
    FormFields fields;
    fields.reserve(map.size());
    // QVariantMap iterates in key order, so the fields come out sorted by key.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        fields.append({it.key(), it.value()});
    return fields;
}

FormFields FormEncoder::fromJson(const QJsonObject &object)
{
    FormFields fields;
    fields.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonValue v = it.value();
        // A JSON null becomes an invalid QVariant, which encode prints as "<null>".
        if (v.isNull() || v.isUndefined())
            fields.append({it.key(), QVariant()});
        else
            fields.append({it.key(), v.toVariant()});
    }
    return fields;
}

void FormEncoder::set(FormFields &fields, const QString &key, const QVariant &value)
{
    // Only the first field with this key is replaced; any later duplicates stay as they are.
    for (auto &field : fields) {
        if (field.first == key) {
            field.second = value;
            return;
        }
    }
    fields.append({key, value});
}

QVariant FormEncoder::value(const FormFields &fields, const QString &key)
{
    // The first match wins; a missing key gives an invalid QVariant.
    for (const auto &field : fields)
        if (field.first == key)
            return field.second;
    return QVariant();
}
