#include "AccountContentBean.h"

MORVALINE_RECORD_IMPL(AccountContentBean, BaseBean, ACCOUNTCONTENTBEAN_FIELDS)

QSharedPointer<AccountContentBean> AccountContentBean::sharedAccountContentBean()
{
    static const QSharedPointer<AccountContentBean> shared = AccountContentBean::create();
    return shared;
}

QString AccountContentBean::signedInDVAId()
{
    const AccountContentBeanPtr account = getDate();
    return account ? account->DVAId() : QString();
}
