#pragma once

#include "BaseBean.h"

// The signed-in user, read from user defaults' "UserContent" (getDate).
#define USERCONTENTBEAN_FIELDS(F) \
    F(Text, Email, setEmail) \
    F(Text, LastLoginDate, setLastLoginDate) \
    F(Text, MobilePhone, setMobilePhone) \
    F(Text, UserAvatar, setUserAvatar) \
    F(Text, UserId, setUserId) \
    F(Text, UserName, setUserName)

class UserContentBean : public BaseBean
{
    MORVALINE_RECORD(UserContentBean, BaseBean, USERCONTENTBEAN_FIELDS)
public:
    // One empty shared instance (no operation reads the sign-in data through it; use getDate()).
    static QSharedPointer<UserContentBean> sharedUserContentBean();
};

using UserContentBeanPtr = QSharedPointer<UserContentBean>;
