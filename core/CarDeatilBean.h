#pragma once

#include "BaseBean.h"

// A whole listing as the dealer service describes it: its details, its photo list (PicList) and
// the configuration of its model (BasicSet). Every listing record in use is a CarMoreDeatilBean.
#define CARDEATILBEAN_FIELDS(F) \
    F(List, BasicSet, setBasicSet) \
    F(Text, CarId, setCarId) \
    F(Text, CarIntroduction, setCarIntroduction) \
    F(Text, CarMsg, setCarMsg) \
    F(Text, CarPurpose, setCarPurpose) \
    F(Text, CarSerialId, setCarSerialId) \
    F(Text, CarTitle, setCarTitle) \
    F(Text, Color, setColor) \
    F(Text, DrivingMileage, setDrivingMileage) \
    F(Text, ExamineExpireDate, setExamineExpireDate) \
    F(Text, InnerColor, setInnerColor) \
    F(Text, InsuranceExpireDate, setInsuranceExpireDate) \
    F(Text, IsFullCards, setIsFullCards) \
    F(Text, Islicensed, setIslicensed) \
    F(Text, IsVendorCertification, setIsVendorCertification) \
    F(Text, LicenseCityId, setLicenseCityId) \
    F(Text, LicenseCityName, setLicenseCityName) \
    F(Text, LicensedTime, setLicensedTime) \
    F(Text, MaintainRecord, setMaintainRecord) \
    F(Text, MasterBrandId, setMasterBrandId) \
    F(Text, MobilePhone, setMobilePhone) \
    F(List, PicList, setPicList) \
    F(Text, PictureUrlList, setPictureUrlList) \
    F(Text, PublicTime, setPublicTime) \
    F(Text, SalePrice, setSalePrice) \
    F(Text, WebChatCode, setWebChatCode) \
    F(Text, LinkManId, setLinkManId) \
    F(Text, LinkManId2, setLinkManId2) \
    F(Text, LinkManName, setLinkManName) \
    F(Text, LinkManName2, setLinkManName2) \
    F(Text, DealerBusiness, setDealerBusiness) \
    F(Text, CarName, setCarName) \
    F(Text, LowestPrice, setLowestPrice) \
    F(Text, Exhaust, setExhaust) \
    F(Text, GearBoxType, setGearBoxType) \
    F(Text, PageViewCount, setPageViewCount) \
    F(Text, IsIncTransFee, setIsIncTransFee)

class CarDeatilBean : public BaseBean
{
    MORVALINE_RECORD(CarDeatilBean, BaseBean, CARDEATILBEAN_FIELDS)
public:
    // A new record filled from any record by the same-name copy (cloneTo).
    static QSharedPointer<CarDeatilBean> initWithNewCarBean(const BaseBean &source);
};

using CarDeatilBeanPtr = QSharedPointer<CarDeatilBean>;
