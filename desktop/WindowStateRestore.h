#pragma once

#include "desktop/WindowManagerAdapter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// A window state as the framework writes it: "[fs ]x y width height", then on X
// " frame top left bottom right" once the window manager's frame is known.
struct StoredWindowState
{
    bool fullScreen = false;
    juce::Rectangle<int> bounds; // the window's own, the frame around it left out
    std::optional<juce::BorderSize<int>> frame;
};

// The state a stored string holds, its tokens read as the framework reads them. None
// when the framework could not use it (too few numbers, an empty rectangle), and none
// when it is damaged: a rectangle, or the rectangle with its stored frame around it, that
// X cannot place (coordinates beyond 16-bit signed, sizes beyond 16-bit unsigned), or a
// frame thinner than nothing.
std::optional<StoredWindowState> storedWindowStateOf(const juce::String& stored);

// Restores the window, added to the desktop and not yet shown, from a stored state; false,
// the window left as it was, when the string holds none to use.
//
// The window comes back at its stored size when the adapter would keep that size, else
// at the constrainer's answer to it. It stays where it was stored when the whole window,
// frame included, lies on the displays: with a frame stored, the window manager puts the
// frame around the stored place; without, it puts the frame's corner there, the frame
// being the one the manager says it will put around the window. Otherwise it comes back
// wholly on the nearest display's user area, frame included. A full-screen state keeps that
// place as the one the window leaves full screen for.
bool restoreWindowState(juce::ResizableWindow& window, const juce::String& stored,
                        WindowManagerAdapter& adapter);
