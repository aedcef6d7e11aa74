// The stored window state: what of it is read, what is refused as damaged, and the window
// it brings back (no window manager here: the end-to-end tests have one).
#include "desktop/WindowStateRestore.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
std::string described(const std::optional<StoredWindowState>& state)
{
    if (!state)
        return "none";
    auto text = (state->fullScreen ? "fs " : "") + state->bounds.toString();
    if (state->frame)
        text << " frame " << state->frame->getTop() << ' ' << state->frame->getLeft() << ' '
             << state->frame->getBottom() << ' ' << state->frame->getRight();
    return text.toStdString();
}

// Values that would overflow inside the framework's geometry, and values just inside and just
// outside what X can place: coordinates from -32768 to 32767, sizes up to 65535, the window
// with its frame around it as well.
const char* const damaged[] = {
    "2147483647 2147483647 320 290",
    "100 100 320 290 frame 2147483647 2147483647 2147483647 2147483647",
    "100 100 320 290 frame -2147483648 -2147483648 -2147483648 -2147483648",
    "fs -2147483648 -2147483648 2147483647 2147483647",
    "99999999999999999999999 0 320 290",
    "-32769 0 320 290",
    "0 32768 320 290",
    "0 0 65536 290",
    "0 0 320 65536",
    "100 100 320 290 frame -1 0 0 0",
    "-32768 0 320 290 frame 0 1 0 0",
    "0 -32768 320 290 frame 1 0 0 0",
    "0 0 65535 290 frame 0 1 0 0",
    "fs 0 0 320 290 frame 0 0 65536 0",
};

TEST(StoredWindowState, IsReadAsTheFrameworkWritesItAndRefusedWhereXCouldNotPlaceIt)
{
    struct Row
    {
        const char* stored;
        const char* read;
    };
    const Row rows[] = {
        {"100 100 320 290", "100 100 320 290"},
        {"fs 0 0 320 290", "fs 0 0 320 290"},
        {"  100 100 320 290 frame 20 1 5 1 ", "100 100 320 290 frame 20 1 5 1"},
        {"FS 1 2 3 4 frame 0 0 0 0", "fs 1 2 3 4 frame 0 0 0 0"},
        // Read as the framework reads them: a frame entry it would not take is no frame,
        // a number ends at its first other character.
        {"100 100 320 290 frame 20 1 5", "100 100 320 290"},
        {"100 100 320 290 frames 20 1 5 1", "100 100 320 290"},
        {"100x 100 320.7 290", "100 100 320 290"},
        // What X can place, at its edges.
        {"-32768 -32768 65535 65535", "-32768 -32768 65535 65535"},
        {"32767 32767 1 1", "32767 32767 1 1"},
        {"-32767 0 320 290 frame 0 1 0 0", "-32767 0 320 290 frame 0 1 0 0"},
        {"0 0 65534 290 frame 0 1 0 0", "0 0 65534 290 frame 0 1 0 0"},
        // Nothing the framework could use.
        {"", "none"},
        {"100 100 320", "none"},
        {"fs 100 100 320", "none"},
        {"100 100 0 290", "none"},
        {"100 100 320 -290", "none"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(described(storedWindowStateOf(row.stored)), row.read) << row.stored;
    for (const auto* stored : damaged)
        EXPECT_EQ(described(storedWindowStateOf(stored)), "none") << stored;
}

// The main window as the program has it when it restores: on the desktop, not yet shown,
// at the size its content gave it, with its size rules and their adapter.
struct WindowBeforeRestore
{
    WindowBeforeRestore()
    {
        window.setUsingNativeTitleBar(true);
        window.setSize(400, 324);
        // The main window's rules, on a content with no frame around it.
        constrainer.setFixedAspectRatio(320.0 / 290.0);
        constrainer.setSizeLimits(219, 198, 640, 580);
        window.setConstrainer(&constrainer);
        window.setResizable(true, true);
        window.addToDesktop();
    }

    ~WindowBeforeRestore()
    {
        adapter.reset();
        window.setConstrainer(nullptr);
    }

    bool restore(const juce::String& stored)
    {
        return restoreWindowState(window, stored, *adapter);
    }

    juce::ComponentBoundsConstrainer constrainer;
    juce::DocumentWindow window{"K71VT", juce::Colours::lightgrey, juce::DocumentWindow::allButtons,
                                false};
    std::unique_ptr<WindowManagerAdapter> adapter =
        std::make_unique<WindowManagerAdapter>(window, constrainer, ContentFrame{});
};

TEST(WindowStateRestore, ADamagedStateRestoresNothing)
{
    WindowBeforeRestore restoring;
    const auto before = restoring.window.getBounds();
    for (const auto* stored : damaged)
    {
        EXPECT_FALSE(restoring.restore(stored)) << stored;
        EXPECT_EQ(restoring.window.getBounds(), before) << stored;
        EXPECT_FALSE(restoring.window.isFullScreen()) << stored;
    }
}

TEST(WindowStateRestore, ASizeOffTheRatioByARoundingComesBackAsStoredAndOneFurtherOffOnIt)
{
    struct Row
    {
        const char* stored;
        juce::Rectangle<int> restored;
    };
    for (const auto& row : {
             Row{"100 100 344 312", {100, 100, 344, 312}},
             Row{"100 100 423 384", {100, 100, 423, 384}},
             Row{"100 100 528 478", {100, 100, 528, 478}},
             // One pixel off the height the width sets, and two.
             Row{"100 100 344 313", {100, 100, 344, 313}},
             Row{"100 100 344 314", {100, 100, 344, 312}},
             // One pixel off the height the width sets, two off the width the height sets.
             Row{"100 100 240 219", {100, 100, 240, 219}},
             // Beyond the limits by one pixel.
             Row{"100 100 641 581", {100, 100, 640, 580}},
             Row{"100 100 218 198", {100, 100, 219, 198}},
         })
    {
        WindowBeforeRestore restoring;
        ASSERT_TRUE(restoring.restore(row.stored)) << row.stored;
        EXPECT_EQ(restoring.window.getBounds(), row.restored) << row.stored;
    }
}

TEST(WindowStateRestore, EachFormIsStoredAgainAsItWasOnceTheWindowShows)
{
    for (const auto* stored : {"300 200 423 384", "fs 300 200 423 384", "fs 0 0 320 290"})
    {
        WindowBeforeRestore restoring;
        ASSERT_TRUE(restoring.restore(stored)) << stored;
        restoring.window.setVisible(true);
        ASSERT_TRUE(k71test::pumpUntil([&] { return restoring.window.isShowing(); }, 10000));
        k71test::flushPostedMessages(10000);
        EXPECT_EQ(restoring.window.getWindowStateAsString(), stored);
    }
}
} // namespace
