#include "support/PrivateWindowManager.h"

#include "support/MessageLoop.h"
#include "support/PrivateXServer.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace k71test
{
namespace
{
// openbox 3.6.1 announces itself (its check window on the root) before its event loop runs,
// and what reaches it in between waits in its own queue until the server next sends it
// something: a window a program maps then stays unmapped. So a manager counts as running
// once its loop has answered a request: the frame a window of the probe's own would get,
// asked again every little while, as each ask also wakes a loop that waits.
class ManagerProbe
{
  public:
    ManagerProbe() : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, window, PropertyChangeMask);
        request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    }

    ~ManagerProbe()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    bool answered()
    {
        if (display == nullptr)
            return false;
        const auto now = juce::Time::getMillisecondCounter();
        if (!asked || now - lastAsk >= askAgainMs)
        {
            ask();
            asked = true;
            lastAsk = now;
        }
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, PropertyNotify, &event))
            if (event.xproperty.atom == extents)
                return true;
        return false;
    }

    ManagerProbe(const ManagerProbe&) = delete;
    ManagerProbe& operator=(const ManagerProbe&) = delete;

  private:
    static constexpr juce::uint32 askAgainMs = 100;

    void ask()
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
    }

    Display* display;
    ::Window window = 0;
    Atom request = None, extents = None;
    bool asked = false;
    juce::uint32 lastAsk = 0;
};
} // namespace

bool PrivateWindowManager::start()
{
    pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0)
        {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execlp("openbox", "openbox", "--sm-disable", (char*)nullptr);
        _exit(127);
    }
    ManagerProbe probe;
    if (pumpUntil([&] { return probe.answered(); }, 20000))
        return true;
    stop();
    return false;
}

void PrivateWindowManager::stop()
{
    endChildProcess(pid);
}
} // namespace k71test
