/*
 * Turns a stored outbox listing into a list row: initWithNewCarBean gathers its fields and
 * initWithStoredFields fills the row and marks it local.
 */
#include "CarListBean.h"

#include "CarMoreDeatilBean.h"
#include "EntityHelper.h"

MORVALINE_RECORD_IMPL(CarListBean, BaseBean, CARLISTBEAN_FIELDS)

QSharedPointer<CarListBean> CarListBean::initWithNewCarBean(const CarMoreDeatilBean &stored)
{
    // The values follow the declared order of StoredFields; swapping two would put a value in the
    // wrong list field.
    return initWithStoredFields({stored.id(), stored.DadiId(), stored.CarTitle(), stored.CarName(),
                                 stored.SalePrice(), stored.LicensedTime(), stored.DrivingMileage(),
                                 stored.CarPicName(), stored.statusType(), stored.submitType(),
                                 stored.mayHaveBeenSent()});
}

QSharedPointer<CarListBean> CarListBean::initWithStoredFields(const StoredFields &stored)
{
    QSharedPointer<CarListBean> row = CarListBean::create();
    row->setId(stored.id);
    // An empty DadiId becomes "0", so every local row carries a DadiID; IsEmptyValue decides what
    // counts as empty.
    row->setDadiID(IsEmptyValue(stored.DadiId) ? QStringLiteral("0") : stored.DadiId);
    // An empty title falls back to the model name, so the row shows CarName instead.
    row->setCarTitle(IsEmptyValue(stored.CarTitle) ? stored.CarName : stored.CarTitle);
    row->setDisplayPrice(stored.SalePrice);
    row->setBuyCarDate(stored.LicensedTime);
    row->setDrivingMileage(stored.DrivingMileage);
    row->setCarPicUrl(stored.CarPicName);
    row->setDadiStatus(stored.statusType);
    row->setSubmitType(stored.submitType);
    row->setMayHaveBeenSent(stored.mayHaveBeenSent);
    row->setIsLocalData(true);
    return row;
}
