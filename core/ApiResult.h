#pragma once

#include "platform/MainQueue.h"

#include <QString>
#include <QVariant>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

// ---------------------------------------------------------------------------------------------
// The outcome of one operation on the dealer or catalogue service.
//
//   success: isSuccess(), the payload (a QString, QVariantMap, QVariantList, or a record or page
//            wrapped in a QVariant: read it with value<EdReqPtr>(), value<BeanPtr>(),
//            toMap() ...), and, for operations that answer with a text ("登录成功", "能发"),
//            that text as message();
//   failure: !isSuccess(), message() is the text to show the dealer.
//
// Every operation hands exactly one ApiResult to its completion, once, on the main thread, on a
// later turn of the event loop (see deliverApiResult).
// ---------------------------------------------------------------------------------------------
class ApiResult
{
public:
    ApiResult() = default; // a failure without a text

    static ApiResult success(const QVariant &payload = QVariant())
    {
        return ApiResult(true, payload, QString());
    }
    // A success told by a text, with an optional payload.
    static ApiResult successMessage(const QString &message, const QVariant &payload = QVariant())
    {
        return ApiResult(true, payload, message);
    }
    static ApiResult failure(const QString &message) { return ApiResult(false, QVariant(), message); }

    bool isSuccess() const { return m_success; }
    explicit operator bool() const { return m_success; }

    const QVariant &payload() const { return m_payload; }
    template<typename T>
    T value() const
    {
        return m_payload.value<T>();
    }
    QVariantMap toMap() const { return m_payload.toMap(); }
    QVariantList toList() const { return m_payload.toList(); }

    // The text to show on failure; on success the operation's text, if it has one.
    const QString &message() const { return m_message; }

    // The (result, succ) pair of the older completion shape: the payload on success (the text
    // when the operation answers with a text only), the text on failure.
    QVariant legacyResult() const;

private:
    ApiResult(bool success, const QVariant &payload, const QString &message)
        : m_success(success), m_payload(payload), m_message(message)
    { }

    bool m_success = false;
    QVariant m_payload;
    QString m_message;
};

// The older completion shape, kept for code written against it: (result, succ) with the result as
// ApiResult::legacyResult() gives it.
using RequestFinishBlock = std::function<void(const QVariant &result, bool succ)>;
using ApiResultBlock = std::function<void(const ApiResult &)>;

class ApiCompletion;
namespace apiresult_detail {
// A callable other than the completion types themselves (those have their own constructors).
template<typename F>
concept Callable = !std::same_as<std::remove_cvref_t<F>, ApiCompletion> &&
                   !std::same_as<std::remove_cvref_t<F>, ApiResultBlock> &&
                   !std::same_as<std::remove_cvref_t<F>, RequestFinishBlock>;
} // namespace apiresult_detail

// The completion an operation takes: a callable of (const ApiResult &) or of the older shape
// (const QVariant &result, bool succ). An empty one hears nothing.
class ApiCompletion
{
public:
    ApiCompletion() = default;
    ApiCompletion(std::nullptr_t) { } // NOLINT: implicit
    ApiCompletion(ApiResultBlock block) : m_fn(std::move(block)) { } // NOLINT: implicit
    ApiCompletion(RequestFinishBlock block) // NOLINT: implicit
    {
        if (block)
            m_fn = [block = std::move(block)](const ApiResult &r) { block(r.legacyResult(), r.isSuccess()); };
    }
    template<typename F>
    requires(apiresult_detail::Callable<F> &&std::invocable<F &, const ApiResult &>) ApiCompletion(F fn)
        : m_fn(std::move(fn)) // NOLINT: implicit
    { }
    template<typename F>
    requires(apiresult_detail::Callable<F> && !std::invocable<F &, const ApiResult &> &&
             std::invocable<F &, const QVariant &, bool>) ApiCompletion(F fn) // NOLINT: implicit
        : m_fn([fn = std::move(fn)](const ApiResult &r) mutable { fn(r.legacyResult(), r.isSuccess()); })
    { }

    explicit operator bool() const { return bool(m_fn); }
    void operator()(const ApiResult &result) const
    {
        if (m_fn)
            m_fn(result);
    }

private:
    ApiResultBlock m_fn;
};

// Hands `result` to `done` on a later turn of the main loop, unless `guard` is gone by then.
// Every operation delivers through here, except that the API client hands a network reply's
// result over on the reply's own turn, which is already a later one.
void deliverApiResult(const MainQueue::Guard &guard, ApiCompletion done, const ApiResult &result);
