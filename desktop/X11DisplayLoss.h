#pragma once

// JUCE 7.0.5 meets a lost X connection (the server ended, as at the end of a
// session) with an I/O error handler that asks its message loop to stop and
// returns; Xlib then ends the process at once with exit(1), before the loop
// turns again: nothing is saved, nothing is said, and the local endpoints stay
// behind. While an X11DisplayLoss exists, a lost connection runs onLoss, says
// once on stderr that the display went, and ends the process with status 1.
//
// onLoss runs inside Xlib, on the message thread, where the framework makes its
// X calls. The display is unusable then: onLoss may not reach the X server (a
// window's state included), nor wait for the message loop. A loss met on
// another thread is only said.
//
// Made on the message thread once the framework has its display. One at a time.

#include <functional>
#include <string>

class X11DisplayLoss
{
  public:
    X11DisplayLoss(const std::string& programName, std::function<void()> onLoss);
    // Gives the framework's handler back.
    ~X11DisplayLoss();

    // False when there is no display.
    bool isInstalled() const { return installed; }

  private:
    bool installed = false;

    X11DisplayLoss(const X11DisplayLoss&) = delete;
    X11DisplayLoss& operator=(const X11DisplayLoss&) = delete;
};
