#include "desktop/AlwaysOnTopInPlace.h"

void setAlwaysOnTopInPlace(juce::Component& window, bool onTop)
{
    auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr;
    if (window.isAlwaysOnTop() == onTop || peer == nullptr)
    {
        window.setAlwaysOnTop(onTop);
        return;
    }
    // The framework's own steps for the switch, with the new window's place chosen.
    const auto styles = peer->getStyleFlags();
    const auto known = peer->getFrameSizeIfPresent(); // none without a window manager
    const auto frame = known ? *known : juce::BorderSize<int>{};
    const auto place = window.getPosition();
    window.removeFromDesktop();
    window.setAlwaysOnTop(onTop); // off the desktop, only the state
    window.setTopLeftPosition(place.x - frame.getLeft(), place.y - frame.getTop());
    window.addToDesktop(styles);
    if (onTop)
        window.toFront(false);
}
