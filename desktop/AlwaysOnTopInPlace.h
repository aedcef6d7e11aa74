#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Switches a window's always-on-top state and leaves the window where it is.
//
// JUCE 7.0.5 on X cannot change the stacking state of a native window: it makes a
// new one for the window and asks for it at the old window's own top-left corner,
// which a window manager takes for the place of its frame, so each switch moved
// the window by the frame's left and top sides. Here the new native window is asked
// for where the old one's frame was.
void setAlwaysOnTopInPlace(juce::Component& window, bool onTop);
