#include "ApiResult.h"

QVariant ApiResult::legacyResult() const
{
    if (!m_success)
        return QVariant(m_message);
    if (m_payload.isValid())
        return m_payload;
    return m_message.isNull() ? QVariant() : QVariant(m_message);
}

void deliverApiResult(const MainQueue::Guard &guard, ApiCompletion done, const ApiResult &result)
{
    if (!done)
        return;
    MainQueue::post(guard, [done = std::move(done), result] { done(result); });
}
