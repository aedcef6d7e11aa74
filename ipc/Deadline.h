#pragma once

#include <chrono>

namespace ipc
{
// The whole milliseconds until a deadline, rounded up: a wait given them never ends
// before the deadline. 0 once it has passed.
inline int millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    return left > 0 ? (int)left : 0;
}
} // namespace ipc
