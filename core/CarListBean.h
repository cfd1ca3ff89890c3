#pragma once

#include "BaseBean.h"
#include "OutboxState.h"

class CarMoreDeatilBean;

// One row of a listing list: a row of the dealer service's list reply, or (IsLocalData) a row
// made from a listing waiting in the outbox (its outbox state in submitType, and "1" in
// mayHaveBeenSent when its last send may have reached the service).
#define CARLISTBEAN_FIELDS(F) \
    F(Flag, IsLocalData, setIsLocalData) \
    F(Text, BuyCarDate, setBuyCarDate) \
    F(Text, CarPicUrl, setCarPicUrl) \
    F(Text, CarTitle, setCarTitle) \
    F(Text, DisplayPrice, setDisplayPrice) \
    F(Text, DrivingMileage, setDrivingMileage) \
    F(Text, LastModifyTime, setLastModifyTime) \
    F(Text, DadiID, setDadiID) \
    F(Text, DadiMsg, setDadiMsg) \
    F(Text, DadiNumber, setDadiNumber) \
    F(Text, DadiStatus, setDadiStatus) \
    F(Text, DadiUrl, setDadiUrl) \
    F(Text, submitType, setSubmitType) \
    F(Text, mayHaveBeenSent, setMayHaveBeenSent) \
    F(Text, LinkMan, setLinkMan) \
    F(Text, Contact, setContact)

class CarListBean : public BaseBean
{
    MORVALINE_RECORD(CarListBean, BaseBean, CARLISTBEAN_FIELDS)
public:
    // The list row of a stored listing: its outbox row id, DadiID ("0" when the listing has none),
    // title (the model name when the title is empty), price, registration date, mileage, cover
    // photo file name, list state, outbox state and may-have-been-sent mark; IsLocalData YES;
    // every other field empty.
    static QSharedPointer<CarListBean> initWithNewCarBean(const CarMoreDeatilBean &stored);
    // The same row from the stored listing's fields (null texts for absent ones).
    struct StoredFields
    {
        QString id, DadiId, CarTitle, CarName, SalePrice, LicensedTime, DrivingMileage, CarPicName,
            statusType, submitType, mayHaveBeenSent;
    };
    static QSharedPointer<CarListBean> initWithStoredFields(const StoredFields &stored);

    // The outbox state submitType stands for (OutboxState::Service for a row of the service).
    OutboxState outboxState() const { return OutboxStates::fromStored(submitType()); }
    void setOutboxState(OutboxState state) { setSubmitType(OutboxStates::stored(state)); }
    // The last send may have reached the service (mayHaveBeenSent "1").
    bool isHandedOver() const { return OutboxStates::isHandedOver(mayHaveBeenSent()); }
};

using CarListBeanPtr = QSharedPointer<CarListBean>;
