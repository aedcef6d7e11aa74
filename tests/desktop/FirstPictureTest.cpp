// A window's first picture, made before the window is mapped, writes nothing a window
// manager could read once the window is mapped.
#include "desktop/WindowPictureKeeper.h"
#include "desktop/X11Display.h"

#include "support/MessageLoop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

namespace
{
struct PaintedWindow : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::grey);
        ++paints;
    }
    int paints = 0;
};

// The normal hints written after the window was mapped, as a window manager sees them.
int hintsWrittenAfterTheMap(::Display* watcher, ::Window window)
{
    int written = 0;
    bool mapped = false;
    while (XPending(watcher) > 0)
    {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type == MapNotify && event.xmap.window == window)
            mapped = true;
        else if (mapped && event.type == PropertyNotify && event.xproperty.window == window &&
                 event.xproperty.atom == XA_WM_NORMAL_HINTS)
            ++written;
    }
    return written;
}

TEST(FirstPicture, MadeBeforeTheMapLeavesTheHintsAloneOnceTheWindowIsShown)
{
    for (const bool madeFirst : {true, false})
    {
        SCOPED_TRACE(madeFirst ? "made before the map" : "made by the framework");
        PaintedWindow window;
        window.setBounds(200, 150, 320, 290);
        window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        const auto native = (::Window)window.getPeer()->getNativeHandle();
        auto* watcher = XOpenDisplay(XDisplayString(frameworkDisplay()));
        ASSERT_NE(watcher, nullptr);
        XSelectInput(watcher, native, PropertyChangeMask | StructureNotifyMask);
        XSync(watcher, False);

        if (madeFirst)
            makeFirstPicture(window);
        const int paintsBefore = window.paints;
        window.setVisible(true);
        ASSERT_TRUE(k71test::pumpUntil([&] { return window.paints > paintsBefore; }, 10000));
        XSync(frameworkDisplay(), False);
        XSync(watcher, False);
        // The framework's first picture moves the window where it is, hints and all.
        EXPECT_EQ(hintsWrittenAfterTheMap(watcher, native) == 0, madeFirst);
        XCloseDisplay(watcher);
    }
}
} // namespace
