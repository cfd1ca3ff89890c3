#pragma once

#include "HttpRequest.h"
#include "StateListBean.h"

// The dealership's statistics (the six per-state counts, the last draft and problem changes and
// the lead types), fetched for the home screen.
class StatisticsOperations
{
public:
    // Signed GET "Account/getstatistics.api?DVAID=<DVAId of the signed-in dealership>".
    // Success: the reply's BusinessTypes (an empty list when the reply has none) is stored under
    // the user default "BusinessTypes" first, then the completion gets the record, so its
    // newBusiness() already judges the new lead types.
    // Refusal: Msg. Transport failure: the reply text or "获取详情失败,请检查网络".
    // Nothing is stored on failure.
    static void getstatistics(ResultBlock<StateListBeanPtr> done, QObject *guard = nullptr);

    static QString statisticsQuery(const QString &dvaId);
    // The list stored under "BusinessTypes" for a reply's value: its objects in order (null
    // values inside them stored as empty text, an element that is not an object as an empty
    // object), an empty list for anything that is not a list.
    static QJsonArray storableBusinessTypes(const QJsonValue &types);

    static const QString FailureText;
};
