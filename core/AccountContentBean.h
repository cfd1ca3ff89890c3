#pragma once

#include "BaseBean.h"

// The dealership's account and company, read from user defaults' "AccountContent" (getDate).
// The stored dictionary also carries MemberType and StoreUrl, which are read from it directly.
#define ACCOUNTCONTENTBEAN_FIELDS(F) \
    F(Text, CityId, setCityId) \
    F(Text, CityName, setCityName) \
    F(Text, CompanyAddress, setCompanyAddress) \
    F(Text, CompanyFullName, setCompanyFullName) \
    F(Text, DVAId, setDVAId) \
    F(Text, CompanyIntroduction, setCompanyIntroduction) \
    F(Text, CompanyShortName, setCompanyShortName) \
    F(Text, FaxNum, setFaxNum) \
    F(Text, MajorBrand, setMajorBrand) \
    F(Text, Phone, setPhone) \
    F(Text, PostalCode, setPostalCode) \
    F(Text, PvcId, setPvcId) \
    F(Text, PvcName, setPvcName) \
    F(Text, RecentValidateUB, setRecentValidateUB) \
    F(Text, UbBalance, setUbBalance)

class AccountContentBean : public BaseBean
{
    MORVALINE_RECORD(AccountContentBean, BaseBean, ACCOUNTCONTENTBEAN_FIELDS)
public:
    static QSharedPointer<AccountContentBean> sharedAccountContentBean();
    // The signed-in dealership's `DVAId` (the DVAID parameter of most requests); empty before
    // the first sign-in.
    static QString signedInDVAId();
};

using AccountContentBeanPtr = QSharedPointer<AccountContentBean>;
