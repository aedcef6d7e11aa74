#include "desktop/AlwaysOnTopInPlace.h"

#include "desktop/WindowStateRestore.h"

#include <optional>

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
    const bool fullScreen = peer->isFullScreen();
    const auto peerLeavesFor = peer->getNonFullScreenBounds();
    // A full-screen resizable window keeps the place it leaves full screen for, which the
    // framework tells only in the window's state; it takes it from the window's bounds
    // when the new native window comes.
    auto* resizable = fullScreen ? dynamic_cast<juce::ResizableWindow*>(&window) : nullptr;
    std::optional<juce::Rectangle<int>> leavesFor;
    if (resizable != nullptr)
        if (const auto state = storedWindowStateOf(resizable->getWindowStateAsString()))
            leavesFor = state->bounds;

    window.removeFromDesktop();
    window.setAlwaysOnTop(onTop); // off the desktop, only the state
    if (leavesFor)
        window.setBounds(*leavesFor);
    else
        window.setTopLeftPosition(place.x - frame.getLeft(), place.y - frame.getTop());
    window.addToDesktop(styles);

    // Full screen again, as the framework makes a window anew for new styles.
    if (auto* made = window.getPeer())
    {
        if (fullScreen && leavesFor)
            resizable->setFullScreen(true);
        else if (fullScreen)
            made->setFullScreen(true);
        if (fullScreen)
            made->setNonFullScreenBounds(peerLeavesFor);
    }
    if (onTop)
        window.toFront(false);
}
