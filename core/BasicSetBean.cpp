/*
 * Registers the three text fields of BasicSetBean and copies each into a fresh record on request.
 */
#include "BasicSetBean.h"

MORVALINE_RECORD_IMPL(BasicSetBean, BaseBean, BASICSETBEAN_FIELDS)

QSharedPointer<BasicSetBean> BasicSetBean::copyWithZone() const
{
    QSharedPointer<BasicSetBean> out = BasicSetBean::create();
    out->setCCStatus(CCStatus());
    out->setCCName(CCName());
    out->setCCDID(CCDID());
    return out;
}
