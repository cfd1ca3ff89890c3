/*
 * Builds the statistics record from a reply and answers the home screen's questions: counts per
 * listing state, capped for display, and whether drafts, problem listings or lead types changed
 * since the dealer last looked. The "new" checks compare the record's times and counts with the
 * last-seen times and the lead-type list kept in Session, so their answers change with what was
 * stored there.
 */
#include "StateListBean.h"

#include "BusinessTypeBean.h"
#include "EntityHelper.h"
#include "ListingState.h"
#include "Session.h"

MORVALINE_RECORD_IMPL(StateListBean, BaseBean, STATELISTBEAN_FIELDS)

QSharedPointer<StateListBean> StateListBean::fromResult(const QJsonValue &result)
{
    QSharedPointer<StateListBean> record = StateListBean::create();
    if (result.isObject())
        EntityHelper::dictionaryToEntity(result.toObject(), record.data());
    // Runs even when Result is not an object, so BusinessTime is always set; with no list it stays
    // "0001-01-01 00:00".
    record->setBusinessTypes(record->BusinessTypes());
    return record;
}

QString StateListBean::shownCount(const QString &stored)
{
    if (stored.isNull())
        return stored;
    // Example: "42" is shown as stored and "150" becomes "99+"; the comparison uses
    // recordIntValue's reading of the text.
    return recordIntValue(stored) < 100 ? stored : QStringLiteral("99+");
}

QString StateListBean::countOf(ListingState state) const
{
    switch (state.id()) {
    case ListingState::OnSale:
        return OnSaleCount();
    case ListingState::Expired:
        return DownCount();
    case ListingState::Draft:
        return DraftCount();
    case ListingState::Sold:
        return SaledCount();
    case ListingState::Problem:
        return ProblemCount();
    case ListingState::InReview:
        return ExamCarCount();
    case ListingState::None:
        break;
    }
    return QString();
}

bool StateListBean::isNewSince(const QJsonValue &old, const QString &count, const QString &time)
{
    // When IsEmptyValue judges the old time empty, any count other than "0" means new, and a null
    // count counts too. Otherwise the item is new when DateStrInterval(old, time) is negative.
    if (IsEmptyValue(old) && count != QLatin1String("0"))
        return true;
    // A stored value that is not text is compared as a null text.
    const QString oldText = old.isString() ? old.toString() : QString();
    return DateStrInterval(oldText, time) < 0;
}

bool StateListBean::newDraft() const
{
    return isNewSince(Session::oldDraftTime(), DraftCountStored(), DraftTime());
}

bool StateListBean::newProblem() const
{
    return isNewSince(Session::oldProblemTime(), ProblemCountStored(), ProblemTime());
}

bool StateListBean::newBusiness() const
{
    // Reads the lead types stored in Session, not this record's BusinessTypes. getstatistics
    // stores the reply's list before the record is handed on.
    const QJsonValue stored = Session::businessTypes();
    const QList<BusinessTypeBeanPtr> types = EntityHelper::getPropDict<BusinessTypeBean>(stored);
    for (const BusinessTypeBeanPtr &type : types) {
        if (type && type->haveNewBusiness())
            return true;
    }
    return false;
}

void StateListBean::setBusinessTypes(const QJsonValue &types)
{
    setBusinessTypesOnly(types);
    QString newest = QStringLiteral("0001-01-01 00:00");
    if (types.isArray()) {
        for (const QJsonValue &element : types.toArray()) {
            if (!element.isObject())
                continue;
            const QString time =
                EntityHelper::convertJsonValue(element.toObject().value(QLatin1String("BTime"))).toString();
            // Keeps the later time: each BTime that DateStrInterval places after the current
            // newest replaces it. Elements that are not objects were skipped above.
            if (DateStrInterval(newest, time) < 0)
                newest = time;
        }
    }
    setBusinessTime(newest);
}
