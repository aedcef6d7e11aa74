/*
 * Keeps the adapter's window state string, taken at construction and again after each move or
 * resize, so lastKnown can answer without asking the display.
 */
#include "desktop/LastWindowState.h"

LastWindowState::LastWindowState(juce::ResizableWindow& watchedWindow,
                                 WindowManagerAdapter& windowsAdapter)
    : window(watchedWindow), adapter(windowsAdapter), state(windowsAdapter.windowState())
{
    window.addComponentListener(this);
}

LastWindowState::~LastWindowState()
{
    window.removeComponentListener(this);
}

void LastWindowState::componentMovedOrResized(juce::Component&, bool, bool)
{
    state = adapter.windowState();
}
