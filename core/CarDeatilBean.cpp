/*
 * Defines the listing record type and builds a new listing from any record's same-name fields.
 */
#include "CarDeatilBean.h"

MORVALINE_RECORD_IMPL(CarDeatilBean, BaseBean, CARDEATILBEAN_FIELDS)

QSharedPointer<CarDeatilBean> CarDeatilBean::initWithNewCarBean(const BaseBean &source)
{
    QSharedPointer<CarDeatilBean> out = CarDeatilBean::create();
    source.cloneTo(out.data());
    return out;
}
