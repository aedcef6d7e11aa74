#include "support/PrivateWindowManager.h"

#include "support/MessageLoop.h"
#include "support/PrivateXServer.h"

#include <X11/Xatom.h>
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
// A window manager announces itself with a check window on the root.
bool screenIsManaged()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool managed = false;
    if (check != None)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success)
            managed = count == 1;
        if (data != nullptr)
            XFree(data);
    }
    XCloseDisplay(display);
    return managed;
}

// The check window comes before the manager takes in new windows: one mapped
// meanwhile can stay unmanaged for good. So a throwaway window of our own is
// mapped until it sits in a frame, then destroyed, and its frame is waited out
// so that no test watching the root sees it.
bool managesANewWindow(int timeoutMs)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    bool framed = false, mapped = false;
    ::Window frame = None;
    bool frameGone = false;
    const auto takeEvents = [&]
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ReparentNotify && event.xreparent.window == probe)
                framed = event.xreparent.parent != root;
            else if (event.type == MapNotify && event.xmap.window == probe)
                mapped = framed;
            else if ((event.type == DestroyNotify && event.xdestroywindow.window == frame) ||
                     (event.type == UnmapNotify && event.xunmap.window == frame &&
                      event.xunmap.event == root))
                frameGone = true;
        }
    };
    // A map request the manager took while starting is lost; it answers a later one.
    auto nextMapAt = juce::Time::getMillisecondCounter();
    const bool managed = pumpUntil(
        [&]
        {
            takeEvents();
            if (!mapped && juce::Time::getMillisecondCounter() >= nextMapAt)
            {
                XMapWindow(display, probe);
                XFlush(display);
                nextMapAt = juce::Time::getMillisecondCounter() + 500;
            }
            return mapped;
        },
        timeoutMs);
    // The frame is the probe's ancestor on the root.
    frame = probe;
    for (;;)
    {
        ::Window top = None, up = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, frame, &top, &up, &children, &count))
            break;
        if (children != nullptr)
            XFree(children);
        if (up == root || up == None)
            break;
        frame = up;
    }
    XDestroyWindow(display, probe);
    XFlush(display);
    const bool dropped = pumpUntil(
        [&]
        {
            takeEvents();
            return frameGone;
        },
        timeoutMs);
    XCloseDisplay(display);
    return managed && dropped;
}
} // namespace

bool PrivateWindowManager::start(Kind kind)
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
        if (kind == Kind::icewm)
            execlp("icewm", "icewm", (char*)nullptr);
        else
            execlp("openbox", "openbox", "--sm-disable", (char*)nullptr);
        _exit(127);
    }
    if (pumpUntil(screenIsManaged, 20000) && managesANewWindow(20000))
        return true;
    stop();
    return false;
}

void PrivateWindowManager::stop()
{
    endChildProcess(pid);
}
} // namespace k71test
