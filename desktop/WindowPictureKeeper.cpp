#include "desktop/WindowPictureKeeper.h"

namespace
{
// Well inside the framework's three seconds, also on a busy message thread.
constexpr int keepIntervalMs = 1000;
} // namespace

WindowPictureKeeper::WindowPictureKeeper(juce::Component& windowToKeep) : window(windowToKeep)
{
    startTimer(keepIntervalMs);
}

WindowPictureKeeper::~WindowPictureKeeper()
{
    stopTimer();
}

void WindowPictureKeeper::timerCallback()
{
    // Paints what is due (usually nothing) and marks the picture as used.
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

void makeFirstPicture(juce::Component& window)
{
    if (auto* peer = window.getPeer())
    {
        peer->repaint(window.getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }
}
