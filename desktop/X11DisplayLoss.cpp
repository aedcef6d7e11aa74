#include "desktop/X11DisplayLoss.h"

#include "desktop/X11Display.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace
{
struct Loss
{
    std::string saying;
    std::function<void()> onLoss;
};

std::atomic<Loss*> watched{nullptr};
std::atomic<bool> met{false};
XIOErrorHandler frameworkHandler = nullptr;

// Xlib's rule: an I/O error handler never returns. Nothing here reaches the server.
int displayLost(Display*)
{
    // Met again while it is dealt with: an X call in onLoss.
    if (met.exchange(true))
        _exit(1);
    if (auto* loss = watched.load())
    {
        std::fputs(loss->saying.c_str(), stderr);
        std::fflush(stderr);
        if (juce::MessageManager::existsAndIsCurrentThread())
            loss->onLoss();
    }
    std::fflush(nullptr);
    // Not exit: no static object may be torn down under the threads still running.
    _exit(1);
}
} // namespace

X11DisplayLoss::X11DisplayLoss(const std::string& programName, std::function<void()> onLoss)
{
    jassert(watched.load() == nullptr); // one at a time
    if (frameworkDisplay() == nullptr || watched.load() != nullptr)
        return;
    watched = new Loss{programName + ": lost the X display \"" + displayFrameworkTries() +
                           "\"; the panel saves its settings and ends\n",
                       std::move(onLoss)};
    // The framework set its own handler when it opened its display.
    frameworkHandler = XSetIOErrorHandler(displayLost);
    installed = true;
}

X11DisplayLoss::~X11DisplayLoss()
{
    if (!installed)
        return;
    XSetIOErrorHandler(frameworkHandler);
    delete watched.exchange(nullptr);
}
