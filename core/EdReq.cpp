#include "EdReq.h"

#include "EntityHelper.h"

namespace {
// The integer value of a count as the service sends it (number or text).
int integerValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const QVariant v = value.toVariant();
        const qint64 n = v.typeId() == QMetaType::LongLong ? v.toLongLong() : qint64(value.toDouble());
        return int(qBound<qint64>(qint64(INT_MIN), n, qint64(INT_MAX)));
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString()) {
        // Leading integer of the text, 0 when there is none.
        const QString s = value.toString().trimmed();
        int i = 0;
        if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
            ++i;
        while (i < s.size() && s.at(i).isDigit())
            ++i;
        bool ok = false;
        const qint64 n = s.left(i).toLongLong(&ok);
        return ok ? int(qBound<qint64>(qint64(INT_MIN), n, qint64(INT_MAX))) : 0;
    }
    return 0;
}
} // namespace

int EdReq::pagesForTotal(int totalCount)
{
    if (totalCount <= 0)
        return 0;
    return totalCount / PageSize + (totalCount % PageSize ? 1 : 0);
}

EdReqPtr EdReq::fromReply(const QJsonObject &reply, const RecordClass &cls)
{
    auto page = EdReqPtr::create();
    const QJsonValue result = reply.value(QStringLiteral("Result"));
    if (result.isArray())
        page->m_dataArray = EntityHelper::getPropDict(result, cls);
    const QJsonValue total = reply.value(QStringLiteral("TotalCount"));
    if (!IsEmptyValue(total)) {
        page->m_totalCount = integerValue(total);
        page->m_pageCount = pagesForTotal(page->m_totalCount);
    }
    return page;
}

EdReqPtr EdReq::fromReply(const QJsonObject &reply, const QString &className)
{
    const RecordClass *cls = RecordClass::find(className);
    if (!cls) {
        qWarning("EdReq: no record class is named \"%s\"; the page holds no rows", qPrintable(className));
        QJsonObject counts = reply;
        counts.remove(QStringLiteral("Result"));
        return fromReply(counts, BaseBean::staticRecordClass());
    }
    return fromReply(reply, *cls);
}
