#include "ipc/LaunchHandOver.h"

#include "ipc/Deadline.h"

#include "ipc/InstanceHandOver.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ipc
{
namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto retryPause = std::chrono::milliseconds(50);
// A try that reaches the running instance leaves it time to answer: none starts in the
// last moments, where it could only end as sent but unanswered.
constexpr auto leastTimeToAnswer = std::chrono::milliseconds(200);
} // namespace

LaunchRole handOverOrRun(InstanceLock& lock, const juce::String& applicationName,
                         const juce::String& commandLine,
                         const std::function<void(const std::string& line)>& say, int timeLimitMs)
{
    using Lock = InstanceLock::State;
    const std::string name = applicationName.toStdString();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeLimitMs);
    if (lock.state() == Lock::blocked)
        say(name + ": the single-instance lock cannot be taken: " + lock.problem());

    // With the lock or without it, a running instance that answers takes the launch: its
    // lock file may have been removed or replaced. Held elsewhere, the lock may be let go
    // by an instance that is quitting: then this launch runs.
    for (auto state = lock.state();; state = lock.tryToTake())
    {
        std::string why;
        const auto handOver = handOverToRunningInstance(
            applicationName, commandLine, std::max(1, millisecondsLeft(deadline)), &why);
        switch (handOver)
        {
        case HandOver::taken:
            return LaunchRole::handedOver;
        case HandOver::unanswered:
            say(name + ": the running " + name +
                " did not answer in time; it may still carry out this launch's command line");
            return LaunchRole::fails;
        case HandOver::refused:
            say(name + ": the running " + name + " did not take this launch (" + why + ")");
            return LaunchRole::fails;
        case HandOver::nobodyListens:
            if (state == Lock::held)
                return LaunchRole::runs;
            if (state == Lock::unavailable)
            {
                say(name + ": no single-instance lock (" + lock.problem() +
                    "); running without it");
                return LaunchRole::runs;
            }
            if (state == Lock::blocked)
            {
                say(name + ": no running " + name +
                    " took this launch, and without the lock no other one starts");
                return LaunchRole::fails;
            }
            break; // held elsewhere: starting, or quitting
        case HandOver::notTaken:
            break;
        }
        if (deadline - Clock::now() < retryPause + leastTimeToAnswer)
        {
            say(name + ": the running " + name + " did not take this launch (" + why + ")");
            return LaunchRole::fails;
        }
        // Still starting, busy or quitting: a moment for it, not a tight loop.
        std::this_thread::sleep_for(retryPause);
    }
}
} // namespace ipc
