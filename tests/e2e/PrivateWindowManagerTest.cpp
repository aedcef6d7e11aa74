// The test support's window manager: started, it takes on a window at once, as the
// program's first window is often mapped moments after the start.
#include "support/PrivateWindowManager.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

// Last: its macros clash with names in the test framework.
#include <X11/Xlib.h>

namespace
{
struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

bool takenOn(Display* display, ::Window window)
{
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    XGetWindowProperty(display, window, wmState, 0, 1, False, wmState, &type, &format, &count,
                       &after, &data);
    if (data != nullptr)
        XFree(data);
    return count > 0;
}

TEST(PrivateWindowManager, AWindowMappedRightAfterTheStartIsTakenOn)
{
    k71test::PrivateWindowManager windowManager;
    ASSERT_TRUE(windowManager.start()) << "openbox did not start";
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    ASSERT_NE(display, nullptr);
    const auto window = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0,
                                            100, 100, 0, 0, 0);
    XMapWindow(display.get(), window);
    XSync(display.get(), False);
    EXPECT_TRUE(k71test::pumpUntil([&] { return takenOn(display.get(), window); }, 15000));
}
} // namespace
