#pragma once

#include "BaseBean.h"

// One lead, a row of the lead list reply. DealStatus: "1" pending, "2" handled, "4" expired,
// "5" lost. Time: "yyyy-MM-dd HH:mm".
#define BUSINESSSHOWBEAN_FIELDS(F) \
    F(Text, DealStatus, setDealStatus) \
    F(Text, LinkName, setLinkName) \
    F(Text, Phone, setPhone) \
    F(Text, Time, setTime) \
    F(Text, Title, setTitle) \
    F(Text, Title2, setTitle2) \
    F(Text, Title3, setTitle3) \
    F(Text, Bid, setBid)

class BusinessShowBean : public BaseBean
{
    MORVALINE_RECORD(BusinessShowBean, BaseBean, BUSINESSSHOWBEAN_FIELDS)
};

using BusinessShowBeanPtr = QSharedPointer<BusinessShowBean>;
