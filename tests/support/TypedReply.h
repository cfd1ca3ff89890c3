#pragma once

#include "core/ApiResult.h"

#include <QVariant>

#include <functional>
#include <type_traits>

namespace typedreply {

// A sink that keeps what a completion got as a (result, succ) pair.
using PairSink = std::function<void(const QVariant &result, bool succ)>;

// The typed completion that hands its result to a pair sink: on success the value as a
// QVariant (a Result<void>: its text), on failure the text.
template<class T>
ResultBlock<T> toPair(PairSink sink)
{
    return [sink = std::move(sink)](const Result<T> &r) {
        if constexpr (std::is_void_v<T>)
            sink(QVariant(r.message()), r.isSuccess());
        else
            sink(r ? QVariant::fromValue(r.value()) : QVariant(r.message()), r.isSuccess());
    };
}

} // namespace typedreply
