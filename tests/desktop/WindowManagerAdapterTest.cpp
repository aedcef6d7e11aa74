// The adapter's own X connection, as it keeps the window's size hints.
#include "desktop/WindowManagerAdapter.h"
#include "desktop/LastWindowState.h"
#include "desktop/X11Display.h"

#include "support/MessageLoop.h"
#include "support/XTraffic.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
class WindowManagerAdapterTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        window.setUsingNativeTitleBar(true);
        // The main window's rules, on a content with no frame around it.
        constrainer.setFixedAspectRatio(320.0 / 290.0);
        constrainer.setSizeLimits(219, 198, 640, 580);
        window.setConstrainer(&constrainer);
        window.setBounds(100, 100, 320, 290);
        window.addToDesktop();
        window.setVisible(true);
        adapter = std::make_unique<WindowManagerAdapter>(window, constrainer, ContentFrame{});
        other = XOpenDisplay(XDisplayString(frameworkDisplay()));
        ASSERT_NE(other, nullptr);
        native = (::Window)window.getPeer()->getNativeHandle();
        XSelectInput(other, native, PropertyChangeMask);
        ASSERT_TRUE(k71test::pumpUntil([this] { return hintsAreTheAdapters(); }, 10000));
        // The first picture's own traffic ends first, so that nothing but what the test does
        // reaches the adapter's connection: the framework's connection is quiet, and twice
        // in a row no rewrite of the hints comes while they are the adapter's.
        int quietRounds = 0;
        ASSERT_TRUE(k71test::pumpUntil(
            [this, &quietRounds]
            {
                const bool quiet = k71test::frameworkTrafficEnded(frameworkDisplay(), window) &&
                                   !hintsRewritten() && hintsAreTheAdapters();
                quietRounds = quiet ? quietRounds + 1 : 0;
                return quietRounds == 2;
            },
            10000));
    }

    void TearDown() override
    {
        adapter.reset();
        window.setConstrainer(nullptr);
        if (other != nullptr)
            XCloseDisplay(other);
    }

    bool hintsAreTheAdapters()
    {
        XSizeHints hints{};
        long supplied = 0;
        return XGetWMNormalHints(other, native, &hints, &supplied) &&
               (hints.flags & PAspect) != 0 && hints.min_width == 219 && hints.max_width == 640;
    }

    // The hints with a ratio: the framework's own, which it writes now and then, have none.
    std::optional<XSizeHints> ratioHints()
    {
        XSizeHints hints{};
        long supplied = 0;
        if (!XGetWMNormalHints(other, native, &hints, &supplied) || (hints.flags & PAspect) == 0)
            return std::nullopt;
        return hints;
    }

    // Whether the hints were written since the last look, by anyone.
    bool hintsRewritten()
    {
        XSync(other, False);
        bool rewritten = false;
        while (XPending(other) > 0)
        {
            XEvent event;
            XNextEvent(other, &event);
            rewritten = rewritten || (event.type == PropertyNotify &&
                                      event.xproperty.atom == XA_WM_NORMAL_HINTS);
        }
        return rewritten;
    }

    // Hints such as another client writes: no ratio and no limits of the window's own.
    void writeForeignHints()
    {
        XSizeHints hints{};
        hints.flags = PMinSize;
        hints.min_width = hints.min_height = 10;
        XSetWMNormalHints(other, native, &hints);
        XSync(other, False);
    }

    juce::ComponentBoundsConstrainer constrainer;
    juce::DocumentWindow window{"K71VT", juce::Colours::lightgrey, juce::DocumentWindow::allButtons,
                                true};
    std::unique_ptr<WindowManagerAdapter> adapter;
    ::Display* other = nullptr;
    ::Window native = 0;
};

// A size set by another client, as a window manager sets one: off the ratio by 1 px, a
// window manager's rounding, it is kept; by 2 px it is brought back by the rule. Each
// row starts from the one before.
TEST_F(WindowManagerAdapterTest, ASizeOffTheRatioByMoreThanOnePixelIsBroughtBack)
{
    struct Row
    {
        int width, height;
        juce::Rectangle<int> result;
    };
    const Row rows[] = {
        {321, 290, {100, 100, 321, 290}}, // the ratio's height is 290.9
        {322, 290, {99, 99, 322, 292}},   // 291.8
        {322, 291, {99, 99, 322, 291}},   // the ratio's width is 321.1
        {322, 294, {98, 97, 324, 294}},   // 324.4
    };
    auto before = window.getBounds();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        XResizeWindow(other, native, (unsigned)row.width, (unsigned)row.height);
        XSync(other, False);
        ASSERT_TRUE(k71test::pumpUntil([&] { return window.getBounds() != before; }, 10000));
        // What the adapter does about it is posted behind the framework's notice.
        k71test::flushPostedMessages(10000);
        // The size is the point: where a resize is centred rounds its own way.
        const auto bounds = window.getBounds();
        EXPECT_EQ(bounds.getWidth(), row.result.getWidth());
        EXPECT_EQ(bounds.getHeight(), row.result.getHeight());
        before = bounds;
    }
}

TEST_F(WindowManagerAdapterTest, HintsRewrittenByAnotherClientAreWrittenBack)
{
    writeForeignHints();
    ASSERT_FALSE(hintsAreTheAdapters());
    EXPECT_TRUE(k71test::pumpUntil([this] { return hintsAreTheAdapters(); }, 10000));
}

TEST_F(WindowManagerAdapterTest, ARewriteItsOwnRoundTripTookOffTheSocketIsAnsweredToo)
{
    // One batch of posted messages, with no poll of the connections between them: a
    // resize, whose look at the size the server holds is posted behind it, and meanwhile
    // a rewrite of the hints, whose notice is on the adapter's socket before that look.
    bool rewritten = false;
    juce::MessageManager::callAsync(
        [this, &rewritten]
        {
            window.setSize(330, 299);
            XSync(frameworkDisplay(), False);
            writeForeignHints();
            rewritten = true;
        });
    EXPECT_TRUE(k71test::pumpUntil([&] { return rewritten && hintsAreTheAdapters(); }, 10000));
}

TEST_F(WindowManagerAdapterTest, HintsLetTheWindowManagerKeepASizeOffTheRatioByARounding)
{
    // 344 x 312: the height 344 sets is 311.75. Allowed are the ratios from just below
    // 344/312 up to 32/29; 343 x 312, off by more than the rounding, is not among them.
    window.setBounds(100, 100, 344, 312);
    std::optional<XSizeHints> widened;
    ASSERT_TRUE(k71test::pumpUntil(
        [&] { return (widened = ratioHints()) && widened->min_aspect.y != 29; }, 10000));
    EXPECT_LT((long long)widened->min_aspect.x * 312, (long long)widened->min_aspect.y * 344);
    EXPECT_GT((long long)widened->min_aspect.x * 312, (long long)widened->min_aspect.y * 343);
    EXPECT_EQ(widened->max_aspect.x, 32);
    EXPECT_EQ(widened->max_aspect.y, 29);

    // On the ratio, the ratio alone.
    window.setBounds(100, 100, 320, 290);
    std::optional<XSizeHints> exact;
    ASSERT_TRUE(k71test::pumpUntil(
        [&] { return (exact = ratioHints()) && exact->min_aspect.y == 29; }, 10000));
    EXPECT_EQ(exact->min_aspect.x, 32);
    EXPECT_EQ(exact->max_aspect.x, 32);
    EXPECT_EQ(exact->max_aspect.y, 29);
}

TEST_F(WindowManagerAdapterTest, ASizeTheWindowManagerGivesInFullScreenIsLeftAlone)
{
    const Atom state = XInternAtom(other, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(other, "_NET_WM_STATE_FULLSCREEN", False);
    // As a window manager does it: the state first, then the screen's size.
    XChangeProperty(other, native, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    XMoveResizeWindow(other, native, 0, 0, 1280, 1024);
    XSync(other, False);
    ASSERT_TRUE(k71test::pumpUntil([this] { return window.getWidth() == 1280; }, 10000));
    k71test::flushPostedMessages(10000);
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(0, 0, 1280, 1024));

    // The same out of full screen is brought back.
    XDeleteProperty(other, native, state);
    XMoveResizeWindow(other, native, 0, 0, 1200, 1000);
    XSync(other, False);
    EXPECT_TRUE(k71test::pumpUntil([this] { return window.getWidth() == 640; }, 10000))
        << window.getBounds().toString();
}
// The framework writes hints of its own, without the place and the ratio, on each
// configure notice while its peer holds a constrainer; taking the window's state gives
// the peer the window's. Before the window manager took the window on, those hints had
// it placed where the manager chose.
TEST_F(WindowManagerAdapterTest, TakingTheWindowsStateLeavesThePeerWithoutRules)
{
    auto* peer = window.getPeer();
    ASSERT_EQ(peer->getConstrainer(), nullptr);
    EXPECT_TRUE(adapter->windowState().startsWith("100 100 320 290"));
    EXPECT_EQ(peer->getConstrainer(), nullptr);

    // As the panel keeps the last state: at once, and after each move.
    LastWindowState last(window, *adapter);
    EXPECT_EQ(peer->getConstrainer(), nullptr);
    XMoveWindow(other, native, 150, 120);
    XSync(other, False);
    ASSERT_TRUE(k71test::pumpUntil([this] { return window.getX() == 150; }, 10000));
    EXPECT_TRUE(last.lastKnown().startsWith("150 120 320 290")) << last.lastKnown();
    EXPECT_EQ(peer->getConstrainer(), nullptr);
}
} // namespace
