#pragma once

#include "BaseBean.h"

// The keys of an entry of the sign-in's service list "Business" (the entries are read as plain
// dictionaries; nothing makes this record).
#define BUSINESSBEAN_FIELDS(F) \
    F(Text, BId, setBId) \
    F(Text, BName, setBName) \
    F(Text, BStatus, setBStatus)

class BusinessBean : public BaseBean
{
    MORVALINE_RECORD(BusinessBean, BaseBean, BUSINESSBEAN_FIELDS)
};

using BusinessBeanPtr = QSharedPointer<BusinessBean>;
