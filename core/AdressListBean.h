#pragma once

#include "BaseBean.h"

// One contact of the dealership. DVLId is empty or "0" for a contact not yet on the service.
// The declaration order is the order of the edit request's query.
#define ADRESSLISTBEAN_FIELDS(F) \
    F(Text, DVLId, setDVLId) \
    F(Text, LinkmanMobile, setLinkmanMobile) \
    F(Text, LinkmanName, setLinkmanName) \
    F(Text, WebChatCode, setWebChatCode)

class AdressListBean : public BaseBean
{
    MORVALINE_RECORD(AdressListBean, BaseBean, ADRESSLISTBEAN_FIELDS)
};

using AdressListBeanPtr = QSharedPointer<AdressListBean>;
