#pragma once

#include "BaseBean.h"

#include <QJsonObject>
#include <optional>

class EdReq;
using EdReqPtr = QSharedPointer<EdReq>;

// One page of a list reply: its records, the total count, the number of 20-row pages and the
// outbox rows that the listing lists show above the service's rows.
class EdReq
{
public:
    static constexpr int PageSize = 20;

    EdReq() = default;

    // The page of a dealer-service reply envelope ({"Status":..,"Result":[..],"TotalCount":..}):
    // one record of the class per element of Result (no rows when Result is not a list), and
    // TotalCount / pageCount from TotalCount when it is not empty (else both 0).
    static EdReqPtr fromReply(const QJsonObject &reply, const RecordClass &cls);
    static EdReqPtr fromReply(const QJsonObject &reply, const QString &className);
    template<class T>
    static EdReqPtr fromReply(const QJsonObject &reply)
    {
        return fromReply(reply, T::staticRecordClass());
    }

    // Pages of 20 rows for a total count: total / 20, plus one for a remainder; 0 for total <= 0.
    static int pagesForTotal(int totalCount);

    const BeanList &dataArray() const { return m_dataArray; }
    void setDataArray(const BeanList &rows) { m_dataArray = rows; }
    template<class T>
    QList<QSharedPointer<T>> rows() const
    {
        return beanListCast<T>(m_dataArray);
    }

    int TotalCount() const { return m_totalCount; }
    void setTotalCount(int count) { m_totalCount = count; }
    int pageCount() const { return m_pageCount; }
    void setPageCount(int count) { m_pageCount = count; }

    // Outbox rows (CarListBean) of the list's state: being sent, waiting, not submitted or failed.
    // Absent on every page but page 1 of a listing state list; absent reads as empty.
    BeanList SubmitingDbArray() const { return m_submiting.value_or(BeanList()); }
    void setSubmitingDbArray(const BeanList &rows) { m_submiting = rows; }
    bool hasSubmitingDbArray() const { return m_submiting.has_value(); }
    BeanList SubmitDbArray() const { return m_submit.value_or(BeanList()); }
    void setSubmitDbArray(const BeanList &rows) { m_submit = rows; }
    bool hasSubmitDbArray() const { return m_submit.has_value(); }
    BeanList SubmitFailDbArray() const { return m_submitFail.value_or(BeanList()); }
    void setSubmitFailDbArray(const BeanList &rows) { m_submitFail = rows; }
    bool hasSubmitFailDbArray() const { return m_submitFail.has_value(); }

private:
    BeanList m_dataArray;
    int m_totalCount = 0;
    int m_pageCount = 0;
    std::optional<BeanList> m_submiting;
    std::optional<BeanList> m_submit;
    std::optional<BeanList> m_submitFail;
};
