#include "FormEncoder.h"

#include "PercentEscape.h"

#include <QJsonValue>
#include <QLocale>
#include <cmath>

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
    QByteArray body;
    for (const auto &field : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(PercentEscape::encodeBytes(field.first.toUtf8()));
        body.append('=');
        const QVariant &v = field.second;
        const int type = v.typeId();
        if (type == QMetaType::QString)
            body.append(PercentEscape::encodeBytes(v.toString().toUtf8()));
        else if (type == QMetaType::QByteArray)
            body.append(PercentEscape::encodeBytes(v.toByteArray()));
        else
            body.append(printedValue(v));
    }
    return body;
}

FormFields FormEncoder::fromMap(const QVariantMap &map)
{
    FormFields fields;
    fields.reserve(map.size());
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
        if (v.isNull() || v.isUndefined())
            fields.append({it.key(), QVariant()});
        else
            fields.append({it.key(), v.toVariant()});
    }
    return fields;
}

void FormEncoder::set(FormFields &fields, const QString &key, const QVariant &value)
{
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
    for (const auto &field : fields)
        if (field.first == key)
            return field.second;
    return QVariant();
}
