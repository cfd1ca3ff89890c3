#pragma once

#include "BaseBean.h"

// One feature of a model's configuration and whether the car has it ("1") or not ("0").
#define BASICSETBEAN_FIELDS(F) \
    F(Text, CCStatus, setCCStatus) \
    F(Text, CCName, setCCName) \
    F(Text, CCDID, setCCDID)

class BasicSetBean : public BaseBean
{
    MORVALINE_RECORD(BasicSetBean, BaseBean, BASICSETBEAN_FIELDS)
public:
    // A new record with this record's CCStatus, CCName and CCDID (and nothing else), so that a
    // change of the copy's CCStatus leaves this record as it is.
    QSharedPointer<BasicSetBean> copyWithZone() const;
};

using BasicSetBeanPtr = QSharedPointer<BasicSetBean>;
