#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/Xlib.h>

namespace k71test
{
// One look at whether the window's traffic on the framework's X connection has ended, for
// tests in which nothing but their own step may reach a connection. What is posted runs,
// what the server sent back so far is handed to the framework at once (as its own read of
// the connection would), what is left to paint is painted; true when a round trip after
// that brings nothing back.
inline bool frameworkTrafficEnded(::Display* framework, juce::Component& window)
{
    flushPostedMessages(10000);
    XSync(framework, False);
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(ConnectionNumber(framework));
    flushPostedMessages(10000);
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
    XSync(framework, False);
    return XEventsQueued(framework, QueuedAlready) == 0;
}
} // namespace k71test
