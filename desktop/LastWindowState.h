#pragma once

#include "desktop/WindowManagerAdapter.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A window's state string (WindowManagerAdapter::windowState) as of its last move
// or resize, for when the display can no longer be asked. Lives on the message
// thread, inside the window's and the adapter's life.
class LastWindowState : private juce::ComponentListener
{
  public:
    // Takes the state at once.
    LastWindowState(juce::ResizableWindow& window, WindowManagerAdapter& adapter);
    ~LastWindowState() override;

    const juce::String& lastKnown() const { return state; }

  private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    juce::ResizableWindow& window;
    WindowManagerAdapter& adapter;
    juce::String state;

    JUCE_DECLARE_NON_COPYABLE(LastWindowState)
};
