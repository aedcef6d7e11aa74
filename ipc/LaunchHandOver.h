#pragma once

// Whether a launch runs as the one instance of its user or hands its command line to the
// running one. A running instance that answers at the user's endpoint takes the launch,
// whatever has become of the lock file; only a launch that holds the lock (or can have
// none at all) and finds nobody answering runs.

#include "ipc/InstanceLock.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace ipc
{
enum class LaunchRole
{
    runs,       // this launch is the running instance now
    handedOver, // the running instance took its command line: it ends, its work done
    fails       // nobody took it: it ends with an error
};

// Hands the command line over, trying again with short pauses for up to timeLimitMs what
// never reached the running instance: it may be starting, busy or quitting (and then lets
// the lock go). A command line that went out whole is never sent again, so the running
// instance carries it out once at most. say gets each line for stderr, without its end of
// line.
LaunchRole handOverOrRun(InstanceLock& lock, const juce::String& applicationName,
                         const juce::String& commandLine,
                         const std::function<void(const std::string& line)>& say,
                         int timeLimitMs = 3000);
} // namespace ipc
