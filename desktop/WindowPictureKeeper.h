#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the framework's picture of a window, so that an open menu stays open.
//
// JUCE 7.0.5 on X lets go of a window's picture after three seconds without a
// paint, and the first paint after that asks the window manager to put the window
// where it already is. The window manager answers with a configure notice, and
// the framework takes every configure notice of a window with a native title bar
// for a drag of that bar and closes the menu open over it: a click on a menu title
// after the pointer has rested three seconds would open the menu and close it at
// once. While a WindowPictureKeeper exists, the window's picture counts as used once
// a second, with nothing painted.
//
// Its first picture also moves the window to where it is, and the normal hints it
// writes for that move carry no place for a moment. Made after the window is mapped,
// a window manager reading the hints then would place the window itself; made
// before, with makeFirstPicture, nothing is read but the place asked for.
class WindowPictureKeeper : private juce::Timer
{
  public:
    explicit WindowPictureKeeper(juce::Component& window);
    ~WindowPictureKeeper() override;

  private:
    void timerCallback() override;

    juce::Component& window;

    JUCE_DECLARE_NON_COPYABLE(WindowPictureKeeper)
};

// Makes a window's first picture now; for a window on the desktop, not yet shown.
void makeFirstPicture(juce::Component& window);
