#pragma once

#include "platform/MainQueue.h"

#include <QString>
#include <QVariant>

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// What failed, beside the text the dealer is shown.
enum class FailureKind {
    Unknown, // a failure made without a kind
    Transport, // no usable reply: no network, the deadline passed, a reply too large
    Refused, // the service answered and said no (its own text, or ours when it gave none)
    Unreadable, // the reply came but could not be read
    Storage, // a store or file of ours could not be read or written
    // A photo of the listing cannot go with the send: its file is gone from the phone, or the form
    // carries it without its file or its name on the service. Nothing was sent.
    MissingPhoto,
    PhotosRefused, // the service refused the listing's photos ("图片信息有误")
    Busy, // the same work is already under way; nothing was done
    NotSignedIn, // the dealer the work was for is no longer the one signed in; nothing was sent
    // A change went out and no well-formed answer came back (the connection closed or timed out
    // after the request left, an HTTP error, an unreadable or empty reply): the service may have
    // acted on it. Never told as a plain failure, and never repeated without asking.
    ResultUnknown,
};

struct ApiFailure
{
    FailureKind kind = FailureKind::Unknown;
    QString message; // the text to show

    bool is(FailureKind k) const { return kind == k; }
};

// ---------------------------------------------------------------------------------------------
// The outcome of one operation on the dealer or catalogue service.
//
//   success: isSuccess(), the payload (a QString, QVariantMap, QVariantList, or a record or page
//            wrapped in a QVariant: read it with value<EdReqPtr>(), value<BeanPtr>(),
//            toMap() ...), and, for operations that answer with a text ("登录成功", "能发"),
//            that text as message();
//   failure: !isSuccess(), message() is the text to show the dealer and failure() says what
//            failed (FailureKind).
//
// Every operation hands exactly one ApiResult to its completion, once, on the main thread, on a
// later turn of the event loop (see deliverApiResult); only the network side's end
// (HttpRequest::shutdown, as the application object goes) leaves a call without one.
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
    static ApiResult failure(const QString &message, FailureKind kind = FailureKind::Unknown)
    {
        ApiResult r(false, QVariant(), message);
        r.m_kind = kind;
        return r;
    }
    static ApiResult failure(const ApiFailure &failure)
    {
        return ApiResult::failure(failure.message, failure.kind);
    }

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
    FailureKind failureKind() const { return m_kind; }
    ApiFailure failure() const { return {m_kind, m_message}; }

private:
    ApiResult(bool success, const QVariant &payload, const QString &message)
        : m_success(success), m_payload(payload), m_message(message)
    { }

    bool m_success = false;
    QVariant m_payload;
    QString m_message;
    FailureKind m_kind = FailureKind::Unknown;
};

using ApiResultBlock = std::function<void(const ApiResult &)>;

class ApiCompletion;
namespace apiresult_detail {
// A callable other than the completion types themselves (those have their own constructors).
template<typename F>
concept Callable = !std::same_as<std::remove_cvref_t<F>, ApiCompletion> &&
                   !std::same_as<std::remove_cvref_t<F>, ApiResultBlock>;
} // namespace apiresult_detail

// The completion the API client takes: a callable of (const ApiResult &). Operations build it from
// their screen's typed completion (typedCompletion below). An empty one hears nothing.
class ApiCompletion
{
public:
    ApiCompletion() = default;
    ApiCompletion(std::nullptr_t) { } // NOLINT: implicit
    ApiCompletion(ApiResultBlock block) : m_fn(std::move(block)) { } // NOLINT: implicit
    template<typename F>
    requires(apiresult_detail::Callable<F> &&std::invocable<F &, const ApiResult &>) ApiCompletion(F fn)
        : m_fn(std::move(fn)) // NOLINT: implicit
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

// ---------------------------------------------------------------------------------------------
// A typed outcome, what an operation hands its screen: Result<T> holds a T on success and an
// ApiFailure on failure; Result<void> says only which. message() is the text to show: the
// failure's, or on success the service's own text where the operation answers with one.
// ---------------------------------------------------------------------------------------------
namespace apiresult_detail {
// What both kinds of Result share: the failure and the text, and the ways to make a failure.
template<typename Derived>
class ResultBase
{
public:
    static Derived failed(const ApiFailure &failure)
    {
        Derived r;
        r.m_failure = failure;
        r.m_message = failure.message;
        return r;
    }
    static Derived failed(const QString &message, FailureKind kind = FailureKind::Unknown)
    {
        return failed(ApiFailure{kind, message});
    }

    // Only on failure.
    const ApiFailure &failure() const { return m_failure; }
    const QString &message() const { return m_message; }

protected:
    ApiFailure m_failure;
    QString m_message;
};
} // namespace apiresult_detail

template<typename T>
class Result : public apiresult_detail::ResultBase<Result<T>>
{
public:
    static Result ok(T value, const QString &message = QString())
    {
        Result r;
        r.m_value = std::move(value);
        r.m_message = message;
        return r;
    }

    bool isSuccess() const { return m_value.has_value(); }
    explicit operator bool() const { return isSuccess(); }
    // Only on success.
    const T &value() const { return *m_value; }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
};

template<>
class Result<void> : public apiresult_detail::ResultBase<Result<void>>
{
public:
    static Result ok(const QString &message = QString())
    {
        Result r;
        r.m_success = true;
        r.m_message = message;
        return r;
    }

    bool isSuccess() const { return m_success; }
    explicit operator bool() const { return m_success; }

private:
    bool m_success = false;
};

template<typename T>
using ResultBlock = std::function<void(const Result<T> &)>;
using DoneBlock = ResultBlock<void>;

// The ApiCompletion an operation builds from its screen's typed completion: a success is read
// into a T by `read(const ApiResult &)` (Result<void>: nothing is read), a failure passes on as
// it is. An empty `done` gives an empty completion.
template<typename T, typename Read>
ApiCompletion typedCompletion(ResultBlock<T> done, Read read)
{
    if (!done)
        return {};
    return ApiResultBlock([done = std::move(done), read = std::move(read)](const ApiResult &r) {
        if (!r.isSuccess())
            done(Result<T>::failed(r.failure()));
        else
            done(Result<T>::ok(read(r), r.message()));
    });
}
// A T carried in the payload as a QVariant (value<T>()).
template<typename T>
ApiCompletion typedCompletion(ResultBlock<T> done)
{
    return typedCompletion<T>(std::move(done), [](const ApiResult &r) { return r.template value<T>(); });
}
inline ApiCompletion typedCompletion(DoneBlock done)
{
    if (!done)
        return {};
    return ApiResultBlock([done = std::move(done)](const ApiResult &r) {
        done(r.isSuccess() ? Result<void>::ok(r.message()) : Result<void>::failed(r.failure()));
    });
}

// Hands `result` to `done` on a later turn of the main loop, unless `guard` is gone by then.
// Every operation delivers through here, except that the API client hands a network reply's
// result over on the reply's own turn, which is already a later one.
void deliverApiResult(const MainQueue::Guard &guard, ApiCompletion done, const ApiResult &result);
