#pragma once

#include <QString>

// A lead query: the filters, the list kind, the lead type and the page. A plain value (not a
// record); every text starts empty.
class BusinessRepBean
{
public:
    // Series and model filters read "0" when empty.
    QString serialId() const;
    void setSerialId(const QString &v) { m_serialId = v; }
    QString carID() const;
    void setCarID(const QString &v) { m_carID = v; }
    // Brand filter (query key "mbid"); "0" all brands.
    QString mbID() const { return m_mbID; }
    void setMbID(const QString &v) { m_mbID = v; }
    // City and province filters; "0" all.
    QString cityId() const { return m_cityId; }
    void setCityId(const QString &v) { m_cityId = v; }
    QString provinceId() const { return m_provinceId; }
    void setProvinceId(const QString &v) { m_provinceId = v; }
    // Handling filter: "0" all, "1" pending, "2" handled.
    QString state() const { return m_state; }
    void setState(const QString &v) { m_state = v; }
    // List kind: "0" my leads, "1" public leads.
    QString sjtype() const { return m_sjtype; }
    void setSjtype(const QString &v) { m_sjtype = v; }
    // Lead type: a BId of BusinessTypeBean, as decimal text.
    QString type() const { return m_type; }
    void setType(const QString &v) { m_type = v; }
    // Page number, from 1.
    qint32 PageIndex() const { return m_pageIndex; }
    void setPageIndex(qint32 v) { m_pageIndex = v; }

private:
    QString m_serialId;
    QString m_carID;
    QString m_mbID;
    QString m_cityId;
    QString m_provinceId;
    QString m_state;
    QString m_sjtype;
    QString m_type;
    qint32 m_pageIndex = 0;
};
