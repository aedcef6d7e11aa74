// Where the real program's window comes back: each stored form across restarts, a stored
// size a window manager rounded differently, a stored place without its frame, and the
// place before full screen when the window manager ends it.
#include "PanelSession.h"

#include "panel/ProgramName.h"
#include "support/MessageLoop.h"
#include "support/PrivateWindowManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>

namespace
{
const std::string title = programname::mainWindowTitle().toStdString();
const juce::Rectangle<int> screen{0, 0, 1600, 1200}; // the test's X server
using Kind = k71test::PrivateWindowManager::Kind;

juce::Rectangle<int> own(unsigned long window)
{
    const auto g = e2e::geometry(window);
    return {g.x, g.y, g.width, g.height};
}

// Whether a window manager has put its frame around the window.
bool framed(unsigned long window)
{
    return e2e::withFrame(window) != own(window);
}

// The state as the program writes it, less the frame: "[fs ]x y width height".
std::string withoutFrame(const std::string& state)
{
    return state.substr(0, state.find(" frame "));
}

std::string asStored(juce::Rectangle<int> bounds)
{
    std::ostringstream text;
    text << bounds.getX() << " " << bounds.getY() << " " << bounds.getWidth() << " "
         << bounds.getHeight();
    return text.str();
}

bool windowManagerSays(unsigned long window, const std::string& state)
{
    return e2e::run("xprop -id " + std::to_string(window) + " _NET_WM_STATE").find(state) !=
           std::string::npos;
}

class WindowPlace : public testing::Test
{
  protected:
    void SetUp() override
    {
        e2e::prepareDisplay();
        e2e::settingsFile().deleteFile();
    }

    // Starts the program with the window state stored ("" for none) and finds its window.
    unsigned long start(const std::string& stored)
    {
        if (stored.empty())
            e2e::settingsFile().deleteFile();
        else
            EXPECT_TRUE(e2e::storeWindowPosition(stored));
        program = std::make_unique<e2e::ProgramProcess>();
        unsigned long window = 0;
        k71test::pumpUntil([&] { return (window = e2e::findWindow(title)) != 0; }, 30000);
        EXPECT_NE(window, 0u);
        return window;
    }

    // Quits as SIGTERM does, which stores the window state as every quit does; that state.
    std::string quit()
    {
        program->sendSignal(SIGTERM);
        EXPECT_EQ(program->waitForExit(30000), 0);
        return e2e::setting("WindowPosition");
    }

    std::unique_ptr<e2e::ProgramProcess> program;
};

TEST_F(WindowPlace, EachStoredFormComesBackAsItWasStored)
{
    // 423 x 384 lies a rounding off the ratio: kept as it is.
    const std::string plain = "300 200 423 384";
    for (const bool managed : {false, true})
    {
        SCOPED_TRACE(managed ? "under a window manager" : "alone");
        k71test::PrivateWindowManager windowManager;
        if (managed)
        {
            ASSERT_TRUE(windowManager.start()) << "openbox did not start";
        }
        // Plain: alone the window's own corner is where it was stored; under a window manager
        // the frame's, whose place the window's own, stored with the frame, keeps from then on.
        auto window = start(plain);
        ASSERT_NE(window, 0u);
        const auto placed = [&]
        {
            const auto corner = managed ? e2e::withFrame(window) : own(window);
            return framed(window) == managed &&
                   corner.getPosition() == juce::Point<int>{300, 200} &&
                   own(window).getWidth() == 423 && own(window).getHeight() == 384;
        };
        EXPECT_TRUE(k71test::pumpUntil(placed, 15000)) << own(window).toString();
        const auto place = own(window);
        auto stored = quit();
        EXPECT_EQ(withoutFrame(stored), asStored(place));
        EXPECT_EQ(stored.find(" frame ") != std::string::npos, managed) << stored;
        if (managed)
        {
            window = start(stored);
            ASSERT_NE(window, 0u);
            EXPECT_TRUE(k71test::pumpUntil([&] { return own(window) == place; }, 15000))
                << own(window).toString();
            EXPECT_EQ(quit(), stored);
        }

        // Full screen: what is stored again is the place the window leaves full screen for,
        // the one it was stored with (a window manager maximises it within the limits).
        const auto fullScreen = "fs " + stored;
        window = start(fullScreen);
        ASSERT_NE(window, 0u);
        if (managed)
        {
            EXPECT_TRUE(k71test::pumpUntil(
                [&]
                {
                    return windowManagerSays(window, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
                           own(window).getWidth() == 640 && own(window).getHeight() == 580;
                },
                15000))
                << own(window).toString();
        }
        EXPECT_EQ(withoutFrame(quit()), withoutFrame(fullScreen));
    }
}

TEST_F(WindowPlace, AStoredSizeOffTheRatioByARoundingComesBackAsStoredAndOneFurtherOffOnIt)
{
    k71test::PrivateWindowManager windowManager;
    ASSERT_TRUE(windowManager.start()) << "openbox did not start";
    struct Row
    {
        const char* stored;
        int width, height;
    };
    // The height 344 sets is 311.75: 312 and 313 are a rounding off it, 314 is not.
    for (const auto& row : {Row{"300 200 344 312", 344, 312}, Row{"300 200 423 384", 423, 384},
                            Row{"300 200 344 313", 344, 313}, Row{"300 200 344 314", 344, 312}})
    {
        SCOPED_TRACE(row.stored);
        const auto window = start(row.stored);
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(k71test::pumpUntil(
            [&]
            {
                return framed(window) && own(window).getWidth() == row.width &&
                       own(window).getHeight() == row.height;
            },
            15000))
            << own(window).toString();
        juce::StringArray saved;
        saved.addTokens(quit(), false);
        EXPECT_EQ(saved[2].getIntValue(), row.width);
        EXPECT_EQ(saved[3].getIntValue(), row.height);
    }
}

TEST_F(WindowPlace, AStoredPlaceWithoutAFrameLiesOnTheScreenWithTheFrameAroundIt)
{
    k71test::PrivateWindowManager windowManager;
    ASSERT_TRUE(windowManager.start()) << "openbox did not start";
    // The frame this window manager puts around the window.
    auto window = start("");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(k71test::pumpUntil([&] { return framed(window); }, 15000));
    const auto outer = e2e::withFrame(window), inner = own(window);
    quit();
    const int frameWidth = outer.getWidth() - inner.getWidth();
    const int frameHeight = outer.getHeight() - inner.getHeight();
    ASSERT_GT(frameHeight, 0);

    // The far corner: the frame's right and bottom edges on the screen's, then a pixel past.
    const int x = screen.getRight() - 320 - frameWidth;
    const int y = screen.getBottom() - 290 - frameHeight;
    struct Row
    {
        int x, y;
        bool stays;
    };
    for (const auto& row : {Row{x, y, true}, Row{x + 1, y, false}, Row{x, y + 1, false}})
    {
        const auto stored = asStored({row.x, row.y, 320, 290});
        SCOPED_TRACE(stored);
        window = start(stored);
        ASSERT_NE(window, 0u);
        const auto placed = [&]
        {
            const auto whole = e2e::withFrame(window);
            return framed(window) && own(window).getWidth() == 320 &&
                   own(window).getHeight() == 290 &&
                   (row.stays ? whole.getPosition() == juce::Point<int>{row.x, row.y}
                              : screen.contains(whole));
        };
        EXPECT_TRUE(k71test::pumpUntil(placed, 15000)) << e2e::withFrame(window).toString();
        quit();
    }
}

class LeavingFullScreen : public WindowPlace, public testing::WithParamInterface<Kind>
{
};

TEST_P(LeavingFullScreen, BringsTheWindowBackWhereItWas)
{
    k71test::PrivateWindowManager windowManager;
    ASSERT_TRUE(windowManager.start(GetParam()));
    const auto window = start("");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(k71test::pumpUntil([&] { return framed(window); }, 15000));
    const auto before = own(window);
    const auto id = std::to_string(window);

    e2e::run("wmctrl -i -r " + id + " -b add,fullscreen");
    ASSERT_TRUE(k71test::pumpUntil(
        [&]
        { return windowManagerSays(window, "_NET_WM_STATE_FULLSCREEN") && own(window) != before; },
        15000));
    const auto full = own(window);
    if (GetParam() == Kind::icewm)
    {
        // The case that matters: full screen past the panel's largest size.
        EXPECT_GT(full.getWidth(), 640);
    }
    // A correction of the full-screen size would come with the panel's next turn.
    k71test::pumpFor(500);

    e2e::run("wmctrl -i -r " + id + " -b remove,fullscreen");
    EXPECT_TRUE(k71test::pumpUntil([&] { return own(window) == before; }, 15000))
        << "full screen " << full.toString() << ", then " << own(window).toString() << ", before "
        << before.toString();
    EXPECT_EQ(withoutFrame(quit()), asStored(before));
}

INSTANTIATE_TEST_SUITE_P(UnderOpenboxAndIcewm, LeavingFullScreen,
                         testing::Values(Kind::openbox, Kind::icewm),
                         [](const testing::TestParamInfo<Kind>& info)
                         { return info.param == Kind::icewm ? "icewm" : "openbox"; });
} // namespace
