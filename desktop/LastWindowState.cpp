#include "desktop/LastWindowState.h"

LastWindowState::LastWindowState(juce::ResizableWindow& watchedWindow)
    : window(watchedWindow), state(watchedWindow.getWindowStateAsString())
{
    window.addComponentListener(this);
}

LastWindowState::~LastWindowState()
{
    window.removeComponentListener(this);
}

void LastWindowState::componentMovedOrResized(juce::Component&, bool, bool)
{
    state = window.getWindowStateAsString();
}
