/*
 * Builds the form a listing is sent in. Each factory first fills the dealership and user fields,
 * from an outbox owner or from the stored account and user. It then sets the Android marker and
 * copies the listing onto the form through fillListing. setLicenseCityId keeps LicenseProviceId in
 * step with the city id by looking the city up in the session's city list, using the static
 * provinceOfCity.
 */
#include "NewCarBean.h"

#include "AccountContentBean.h"
#include "CarMoreDeatilBean.h"
#include "EntityHelper.h"
#include "OutboxRow.h"
#include "Session.h"
#include "UserContentBean.h"

MORVALINE_RECORD_IMPL(NewCarBean, BaseBean, NEWCARBEAN_FIELDS)

namespace {
// An id as text: texts as they are, numbers by their decimal text; null for anything else.
QString idText(const QJsonValue &value)
{
    // Example: the JSON number 110 gives its decimal text through EntityHelper::convertJsonValue.
    // A bool, object, array or null gives a null QString, so an id of any other type never
    // matches.
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return EntityHelper::convertJsonValue(value).toString();
    return QString();
}

void fillListing(NewCarBean &form, const CarMoreDeatilBean &listing)
{
    form.setAndroid(QString::fromLatin1(NewCarBean::AndroidMarker));
    listing.cloneTo(&form);
    // The copy sets fields directly: derive the province as the writer does.
    const QString cityId = form.LicenseCityId();
    // A null city id (the listing had none) leaves the copied province untouched. A non-null empty
    // id still goes through the setter, which stores it and stops before any lookup.
    if (!cityId.isNull())
        form.setLicenseCityId(cityId);
}
} // namespace

QSharedPointer<NewCarBean> NewCarBean::initWithCarDeatilBean(const CarMoreDeatilBean &listing,
                                                             const OutboxOwner &owner)
{
    // The owner fields are set before the listing is copied onto the form.
    QSharedPointer<NewCarBean> form = NewCarBean::create();
    form->setDVAID(owner.dvaId);
    form->setUserId(owner.userId);
    form->setUserName(owner.userName);
    fillListing(*form, listing);
    return form;
}

QSharedPointer<NewCarBean> NewCarBean::initWithCarDeatilBean(const CarMoreDeatilBean &listing)
{
    QSharedPointer<NewCarBean> form = NewCarBean::create();
    // With no stored account, DVAID stays unset; with no stored user, UserId and UserName stay
    // unset. The form is built either way.
    if (const AccountContentBeanPtr account = AccountContentBean::getDate())
        form->setDVAID(account->DVAId());
    if (const UserContentBeanPtr user = UserContentBean::getDate()) {
        form->setUserId(user->UserId());
        form->setUserName(user->UserName());
    }
    fillListing(*form, listing);
    return form;
}

void NewCarBean::setLicenseCityId(const QString &cityId)
{
    // The id is stored before the empty check, so an empty id still replaces the old one, but the
    // province is not cleared with it.
    setLicenseCityIdOnly(cityId);
    if (IsEmptyValue(cityId))
        return;
    // The city list is read from the session on each call, so a lookup uses whatever list is
    // stored at that moment.
    const QString province = provinceOfCity(Session::cityArray(), cityId);
    if (!province.isNull())
        setLicenseProviceId(province);
}

QString NewCarBean::provinceOfCity(const QJsonValue &cityArray, const QString &cityId)
{
    // A list that is not an array, or an empty id, finds nothing; the empty-id check also keeps
    // null ids from matching.
    if (!cityArray.isArray() || cityId.isEmpty())
        return QString();
    // Provinces are searched in list order and the first match with a usable pid wins. Example:
    // [{pid: 3, citys: [{city_Id: "301"}]}] with cityId "301" gives "3".
    for (const QJsonValue &provinceValue : cityArray.toArray()) {
        if (!provinceValue.isObject())
            continue;
        const QJsonObject province = provinceValue.toObject();
        const QJsonValue citys = province.value(QLatin1String("citys"));
        if (!citys.isArray())
            continue;
        for (const QJsonValue &cityValue : citys.toArray()) {
            if (!cityValue.isObject())
                continue;
            if (idText(cityValue.toObject().value(QLatin1String("city_Id"))) == cityId) {
                const QString pid = idText(province.value(QLatin1String("pid")));
                // A matching city under a province whose pid is missing or of another type does
                // not end the search; later provinces are still checked.
                if (!pid.isNull())
                    return pid;
            }
        }
    }
    return QString();
}
