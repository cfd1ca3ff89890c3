#pragma once

#include "BaseBean.h"

// A change of a lead's state: operateType "3" marks the lead handled; Bid is the lead's id
// (query key "id"); sjtype the list kind ("0" own, "1" public); type the lead type.
#define BUSINESSCHANGEBEAN_FIELDS(F) \
    F(Text, operateType, setOperateType) \
    F(Text, Bid, setBid) \
    F(Text, sjtype, setSjtype) \
    F(Text, type, setType)

class BusinessChangeBean : public BaseBean
{
    MORVALINE_RECORD(BusinessChangeBean, BaseBean, BUSINESSCHANGEBEAN_FIELDS)
public:
    static constexpr const char *MarkHandled = "3";
};

using BusinessChangeBeanPtr = QSharedPointer<BusinessChangeBean>;
