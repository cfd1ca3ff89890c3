/*
 * Fetches the dealership's statistics with a signed GET and turns the reply into a StateListBean.
 * On success it stores the reply's lead types in Session before the record reaches the caller's
 * completion. storableBusinessTypes shapes the list that is stored.
 */
#include "StatisticsOperations.h"

#include "AccountContentBean.h"
#include "PercentEscape.h"
#include "Session.h"

const QString StatisticsOperations::FailureText = QStringLiteral("获取详情失败,请检查网络");

QString StatisticsOperations::statisticsQuery(const QString &dvaId)
{
    // The DVAId goes through PercentEscape::encode before it is placed in the query.
    return QStringLiteral("?DVAID=") + PercentEscape::encode(dvaId);
}

QJsonArray StatisticsOperations::storableBusinessTypes(const QJsonValue &types)
{
    QJsonArray out;
    if (!types.isArray())
        return out;
    for (const QJsonValue &element : types.toArray()) {
        QJsonObject type;
        if (element.isObject()) {
            const QJsonObject source = element.toObject();
            for (auto it = source.constBegin(); it != source.constEnd(); ++it)
                type.insert(it.key(),
                            it.value().isNull() ? QJsonValue(QString(QLatin1String(""))) : it.value());
        }
        out.append(type);
    }
    return out;
}

void StatisticsOperations::getstatistics(ResultBlock<StateListBeanPtr> done, QObject *guard)
{
    HttpRequest::sharedHttpRequest()->signedGet(
        QStringLiteral("Account/getstatistics.api"), statisticsQuery(AccountContentBean::signedInDVAId()),
        FailureText,
        [](const DealerResponse &response) {
            const StateListBeanPtr record = StateListBean::fromResult(response.result());
            const QJsonArray types = storableBusinessTypes(record->BusinessTypes());
            // A list over MaxStoredListBytes is not stored: the record still carries it, but
            // newBusiness() keeps reading the earlier stored list.
            if (Session::fits(types, Session::MaxStoredListBytes)) // else the previous ones stay
                Session::setBusinessTypes(types);
            // Storing happens inside this parse step, so it finishes before typedCompletion passes
            // the record to done.
            return ApiResult::success(QVariant::fromValue(record));
        },
        typedCompletion<StateListBeanPtr>(std::move(done)), guard);
}
