/*
 * Turns a list reply into one page: the records of Result, TotalCount, and the number of 20-row
 * pages derived from it. The class-name overload falls back to the base record class with Result
 * removed, so an unknown class still yields the counts.
 */
#include "EdReq.h"

#include "EntityHelper.h"
#include "ServiceNumber.h"

int EdReq::pagesForTotal(int totalCount)
{
    if (totalCount <= 0)
        return 0;
    // 41 rows give 41 / 20 = 2, plus 1 for the remainder, so 3 pages; 40 rows give exactly 2.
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
        page->m_totalCount = ServiceNumber::integer(total);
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
