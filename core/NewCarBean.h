#pragma once

#include "BaseBean.h"

class CarMoreDeatilBean;
struct OutboxOwner;

// The form in which a listing is sent to the dealer service (publish and outbox send): every
// field below, under its name, is one form field (EntityHelper::entityToDictionary). Made from a
// listing just before a send; adds the signed-in dealership and user and the province of the
// city of registration.
#define NEWCARBEAN_FIELDS(F) \
    F(Text, WebChatCode, setWebChatCode) \
    F(Text, Android, setAndroid) \
    F(Text, CarId, setCarId) \
    F(Text, CarIntroduction, setCarIntroduction) \
    F(Text, CarPurpose, setCarPurpose) \
    F(Text, CarSerialId, setCarSerialId) \
    F(Text, CarTypeConfig, setCarTypeConfig) \
    F(Text, Color, setColor) \
    F(Text, DealerBusiness, setDealerBusiness) \
    F(Text, DrivingMileage, setDrivingMileage) \
    F(Text, DVAID, setDVAID) \
    F(Text, ExamineExpireDate, setExamineExpireDate) \
    F(Text, InnerColor, setInnerColor) \
    F(Text, InsuranceExpireDate, setInsuranceExpireDate) \
    F(Text, IsFullCards, setIsFullCards) \
    F(Text, IsVendorCertification, setIsVendorCertification) \
    F(Text, LicenseCityId, setLicenseCityIdOnly) \
    F(Text, LicensedTime, setLicensedTime) \
    F(Text, LicenseProviceId, setLicenseProviceId) \
    F(Text, LinkManId, setLinkManId) \
    F(Text, MaintainRecord, setMaintainRecord) \
    F(Text, MasterBrandId, setMasterBrandId) \
    F(Text, MobilePhone, setMobilePhone) \
    F(Text, OperationType, setOperationType) \
    F(Text, PictureInfoList, setPictureInfoList) \
    F(Text, SalePrice, setSalePrice) \
    F(Text, DadiId, setDadiId) \
    F(Text, UserId, setUserId) \
    F(Text, UserName, setUserName) \
    F(Text, PictureOperateDec, setPictureOperateDec) \
    F(Text, PicturePosition, setPicturePosition) \
    F(Text, Islicensed, setIslicensed) \
    F(Text, LinkManId2, setLinkManId2) \
    F(Text, submitType, setSubmitType) \
    F(Text, statusType, setStatusType) \
    F(Text, LowestPrice, setLowestPrice) \
    F(Text, CarName, setCarName) \
    F(Text, CarPicName, setCarPicName) \
    F(Text, PictureEditTypeStr, setPictureEditTypeStr) \
    F(Text, PictureFilePathStr, setPictureFilePathStr) \
    F(Text, PictureUppIDStr, setPictureUppIDStr) \
    F(Text, Exhaust, setExhaust) \
    F(Text, GearBoxType, setGearBoxType) \
    F(Text, IsIncTransFee, setIsIncTransFee) \
    F(Text, piclist, setPiclist, "_piclist")

class NewCarBean : public BaseBean
{
    MORVALINE_RECORD(NewCarBean, BaseBean, NEWCARBEAN_FIELDS)
public:
    // The form of a listing: DVAID, UserId and UserName of the signed-in dealership and user,
    // Android "22", then every field of the listing that this form also has and that holds a
    // value (id included; piclist not: the editor sets it afterwards). The province follows the
    // listing's city of registration.
    static QSharedPointer<NewCarBean> initWithCarDeatilBean(const CarMoreDeatilBean &listing);
    // The same for the dealer an outbox row is sent for: DVAID, UserId and UserName are the
    // owner's, whoever is signed in now.
    static QSharedPointer<NewCarBean> initWithCarDeatilBean(const CarMoreDeatilBean &listing,
                                                            const OutboxOwner &owner);

    // Stores the city id and sets LicenseProviceId to the `pid` of the province of the stored
    // city list (user default "cityArray") whose `citys` hold a city with that `city_Id`; when
    // no province holds it, LicenseProviceId keeps its value.
    void setLicenseCityId(const QString &cityId);

    // The province id of a city in a city list ([{pid, pname, citys: [{city_Id, city_Name}]}]);
    // null when no province holds the city.
    static QString provinceOfCity(const QJsonValue &cityArray, const QString &cityId);

    static constexpr const char *AndroidMarker = "22";
};

using NewCarBeanPtr = QSharedPointer<NewCarBean>;
