#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A window's state string (juce::ResizableWindow::getWindowStateAsString) as of
// its last move or resize, for when the display can no longer be asked. Lives
// on the message thread, inside the window's life.
class LastWindowState : private juce::ComponentListener
{
  public:
    // Takes the state at once.
    explicit LastWindowState(juce::ResizableWindow& window);
    ~LastWindowState() override;

    const juce::String& lastKnown() const { return state; }

  private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    juce::ResizableWindow& window;
    juce::String state;

    JUCE_DECLARE_NON_COPYABLE(LastWindowState)
};
