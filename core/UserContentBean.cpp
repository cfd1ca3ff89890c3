/*
 * Defines the UserContent record and a single shared instance made on first use.
 */
#include "UserContentBean.h"

MORVALINE_RECORD_IMPL(UserContentBean, BaseBean, USERCONTENTBEAN_FIELDS)

QSharedPointer<UserContentBean> UserContentBean::sharedUserContentBean()
{
    static const QSharedPointer<UserContentBean> shared = UserContentBean::create();
    return shared;
}
