#pragma once

#include <sys/types.h>

namespace k71test
{
// A window manager on the test's own X server (DISPLAY), for what only a
// window manager makes real: frames, size hints obeyed, stacking, the close
// button. openbox unless a test needs another one's ways.
class PrivateWindowManager
{
  public:
    // icewm ignores the size limits in full screen, where openbox keeps them.
    enum class Kind
    {
        openbox,
        icewm
    };

    // Starts it and waits until it manages the screen; false if it could not.
    bool start(Kind kind = Kind::openbox);
    void stop();
    ~PrivateWindowManager() { stop(); }

  private:
    pid_t pid = -1;
};
} // namespace k71test
