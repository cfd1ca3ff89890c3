/*
 * Posts a completion's result to a later main-loop turn, skipping empty completions.
 */
#include "ApiResult.h"

void deliverApiResult(const MainQueue::Guard &guard, ApiCompletion done, const ApiResult &result)
{
    if (!done)
        return;
    MainQueue::post(guard, [done = std::move(done), result] { done(result); });
}
