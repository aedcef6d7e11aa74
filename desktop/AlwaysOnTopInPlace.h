#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Switches a window's always-on-top state and leaves the window where it is.
//
// JUCE 7.0.5 on X cannot change the stacking state of a native window: it makes a
// new one for the window and asks for it at the old window's own top-left corner,
// which a window manager takes for the place of its frame, so each switch would move
// the window by the frame's left and top sides; and the new one comes as an ordinary
// window, however the old one was. Here the new native window is asked for where the
// old one's frame was, and a full-screen window is made full screen again, with the
// place it leaves full screen for.
void setAlwaysOnTopInPlace(juce::Component& window, bool onTop);
