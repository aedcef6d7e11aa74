// The real program's life on the desktop: size rules a window manager obeys or
// a resize from outside is brought back by, stacking, the close button, the
// restored position, and the picture left after a menu.
#include "PanelSession.h"

#include "panel/ProgramName.h"
#include "support/GoldenReports.h"
#include "support/MessageLoop.h"
#include "support/PrivateWindowManager.h"
#include "widgets/PopupMenuLookAndFeel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

// Last: its macros clash with names in the test framework.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
const std::string title = programname::mainWindowTitle().toStdString();
using e2e::setting;

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

DisplayPointer openDisplay()
{
    return DisplayPointer(XOpenDisplay(nullptr));
}

XSizeHints normalHints(unsigned long window)
{
    auto display = openDisplay();
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(display.get(), window, &hints, &supplied);
    return hints;
}

// The window's pixels as the X server holds them.
std::vector<unsigned long> picture(unsigned long window)
{
    auto display = openDisplay();
    const auto size = e2e::geometry(window);
    std::vector<unsigned long> pixels;
    if (XImage* image = XGetImage(display.get(), window, 0, 0, (unsigned)size.width,
                                  (unsigned)size.height, AllPlanes, ZPixmap))
    {
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
    }
    return pixels;
}

// The window ids of an X property printed by xprop, in order.
std::vector<unsigned long> windowList(const std::string& xpropArguments)
{
    const auto text = e2e::run("xprop " + xpropArguments);
    std::vector<unsigned long> ids;
    for (auto at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        ids.push_back(std::stoul(text.substr(at), nullptr, 16));
    return ids;
}

// Whether the program's content (the panel) is in the top-level window the
// window manager stacks: the manager's client list names the content window.
std::size_t stackingPlace(unsigned long window)
{
    const auto stack = windowList("-root _NET_CLIENT_LIST_STACKING");
    for (std::size_t i = 0; i < stack.size(); ++i)
        if (stack[i] == window)
            return i;
    return stack.size();
}

// The changes of the root window's children, heard from before the program starts on a
// connection of the test's own, so that none of them can pass unseen.
class RootWatch
{
  public:
    RootWatch() : display(openDisplay())
    {
        XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
        XSync(display.get(), False);
    }

    struct Count
    {
        int maps = 0, unmaps = 0;
    };

    // Maps and unmaps of the top-level windows made since the watch began. A window manager
    // takes a program's map as a request to it, puts the window into a frame of its own,
    // made then on the root, and maps the frame: a program's window then counts by its frame.
    // Nothing else makes top-level windows meanwhile: the test makes none, and the window
    // manager makes and maps a frame only for a window to manage.
    Count topLevelChanges()
    {
        XSync(display.get(), False);
        listen();
        return count;
    }

    // Takes in the changes heard so far, each with when it was heard.
    void listen()
    {
        while (XPending(display.get()) > 0)
        {
            XEvent event;
            XNextEvent(display.get(), &event);
            if (event.type == CreateNotify)
            {
                made.insert(event.xcreatewindow.window);
                note(event.xcreatewindow.window,
                     event.xcreatewindow.override_redirect ? "made (override-redirect)" : "made");
            }
            else if (event.type == MapNotify && made.count(event.xmap.window) != 0)
            {
                ++count.maps;
                note(event.xmap.window, "mapped");
            }
            else if (event.type == UnmapNotify && made.count(event.xunmap.window) != 0)
            {
                ++count.unmaps;
                note(event.xunmap.window, "unmapped");
            }
            else if (event.type == ReparentNotify && made.count(event.xreparent.window) != 0)
                note(event.xreparent.window, "put into a frame");
            else if (event.type == DestroyNotify && made.count(event.xdestroywindow.window) != 0)
                note(event.xdestroywindow.window, "destroyed");
        }
    }

    // What was heard, one change a line, and where each window made then is now.
    std::string story()
    {
        std::ostringstream text;
        text << changes.str();
        for (const auto window : made)
        {
            XWindowAttributes attributes{};
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned number = 0;
            if (!XGetWindowAttributes(display.get(), window, &attributes) ||
                attributes.override_redirect ||
                !XQueryTree(display.get(), window, &root, &parent, &children, &number))
                continue;
            if (children != nullptr)
                XFree(children);
            const char* states[] = {"unmapped", "unviewable", "viewable"};
            text << "  now 0x" << std::hex << window << " in 0x" << parent << std::dec << ", "
                 << states[attributes.map_state % 3] << "\n";
        }
        return text.str();
    }

  private:
    // The window's title, or, for a frame, its client's.
    std::string titleOf(::Window window, bool orClient = true)
    {
        std::string title;
        XTextProperty name{};
        const Atom utf8Name = XInternAtom(display.get(), "_NET_WM_NAME", False);
        if ((XGetTextProperty(display.get(), window, &name, utf8Name) ||
             XGetWMName(display.get(), window, &name)) &&
            name.value != nullptr)
            title.assign((const char*)name.value, name.nitems);
        if (name.value != nullptr)
            XFree(name.value);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned number = 0;
        if (title.empty() && orClient &&
            XQueryTree(display.get(), window, &root, &parent, &children, &number))
            for (unsigned i = 0; i < number && title.empty(); ++i)
                if (const auto client = titleOf(children[i], false); !client.empty())
                    title = "frame of " + client;
        if (children != nullptr)
            XFree(children);
        return title;
    }

    void note(::Window window, const char* what)
    {
        changes << "  " << juce::Time::getMillisecondCounter() - startedAt << " ms: 0x" << std::hex
                << window << std::dec << " \"" << titleOf(window) << "\" " << what << "\n";
    }

    DisplayPointer display;
    std::set<::Window> made;
    Count count;
    const juce::uint32 startedAt = juce::Time::getMillisecondCounter();
    std::ostringstream changes;
};

int menuTitleCentre(int index)
{
    PopupMenuLookandFeel look;
    juce::MenuBarComponent bar;
    bar.setSize(320, look.getDefaultMenuBarHeight());
    const int fileWidth = look.getMenuBarItemWidth(bar, 0, "File");
    return index == 0 ? fileWidth / 2 : fileWidth + look.getMenuBarItemWidth(bar, 1, "Config") / 2;
}

// Opens a menu of the panel's bar with a click on its title; the menu's window, or 0.
unsigned long openedMenu(unsigned long window, int menuIndex)
{
    // A window just put into its frame may miss the first click; click until it opens.
    unsigned long popup = 0;
    for (int attempt = 0; attempt < 10 && popup == 0; ++attempt)
    {
        e2e::click(window, menuTitleCentre(menuIndex), 10);
        k71test::pumpUntil([&] { return (popup = e2e::findWindow("menu")) != 0; }, 1500);
    }
    return popup;
}

class DesktopEndToEnd : public testing::Test
{
  protected:
    void SetUp() override
    {
        e2e::prepareDisplay();
        e2e::settingsFile().deleteFile();
    }

    // Starts the program and waits for its window and the attach.
    unsigned long start()
    {
        program = std::make_unique<e2e::ProgramProcess>();
        EXPECT_TRUE(k71test::pumpUntil([] { return e2e::reports().size() >= 8; }, 60000));
        const auto window = findPanel();
        // Whether the program's window is there at all, and where and how large.
        EXPECT_NE(window, 0u) << e2e::run("xwininfo -root -children");
        return window;
    }

    static unsigned long findPanel()
    {
        unsigned long window = 0;
        k71test::pumpUntil([&] { return (window = e2e::findWindow(title)) != 0; }, 30000);
        return window;
    }

    // Opens a menu of the panel's bar and clicks its first item; the popup's
    // place in the window, where the pointer then rests.
    static e2e::WindowGeometry chooseFirstItem(unsigned long window, int menuIndex)
    {
        const auto popup = openedMenu(window, menuIndex);
        EXPECT_NE(popup, 0u);
        const auto menu = e2e::geometry(popup);
        // A menu takes no click in its first moments; click until it has taken one.
        for (int attempt = 0; attempt < 20 && e2e::findWindow("menu") != 0; ++attempt)
        {
            e2e::click(popup, menu.width / 2, 9);
            k71test::pumpUntil([] { return e2e::findWindow("menu") == 0; }, 250);
        }
        EXPECT_EQ(e2e::findWindow("menu"), 0u);
        const auto panel = e2e::geometry(window);
        return {menu.x - panel.x, menu.y - panel.y, menu.width, menu.height};
    }

    void quitByCloseButton(unsigned long window)
    {
        // The window manager closes only a window it has taken on.
        EXPECT_TRUE(k71test::pumpUntil(
            [&] {
                return stackingPlace(window) < windowList("-root _NET_CLIENT_LIST_STACKING").size();
            },
            15000));
        e2e::run("wmctrl -i -c " + std::to_string(window));
        EXPECT_EQ(program->waitForExit(30000), 0);
    }

    std::unique_ptr<e2e::ProgramProcess> program;
};

class UnderAWindowManager : public DesktopEndToEnd
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.start()) << "openbox did not start";
        DesktopEndToEnd::SetUp();
    }

    k71test::PrivateWindowManager windowManager;
};

std::string describeHints(const XSizeHints& hints)
{
    std::ostringstream out;
    out << "min " << hints.min_width << "x" << hints.min_height << " max " << hints.max_width << "x"
        << hints.max_height << " base " << hints.base_width << "x" << hints.base_height
        << " aspect " << hints.min_aspect.x << ":" << hints.min_aspect.y;
    return out.str();
}

bool onTheRules(const e2e::WindowGeometry& size)
{
    return size.width >= 219 && size.width <= 640 && size.height >= 198 && size.height <= 580 &&
           std::abs(size.width * 290 - size.height * 320) <= 320;
}

std::string describe(const e2e::WindowGeometry& g)
{
    std::ostringstream out;
    out << g.x << "," << g.y << " " << g.width << "x" << g.height;
    return out.str();
}

TEST_F(UnderAWindowManager, NormalHintsCarryTheLimitsAndTheRatioAndStayCurrent)
{
    const auto window = start();
    ASSERT_NE(window, 0u);
    const auto id = std::to_string(window);
    // The framework writes hints of its own when it moves the window and when it
    // paints again after it dropped its picture (three idle seconds).
    struct Moment
    {
        const char* name;
        std::function<void()> bring;
    };
    for (const auto& moment :
         {Moment{"at start", [] {}},
          Moment{"after a move", [&] { e2e::run("xdotool windowmove " + id + " 200 200"); }},
          Moment{"after a paint when idle", [&]
                 {
                     k71test::pumpFor(3500);
                     e2e::click(window, 128, 59); // the monitoring switch repaints
                 }}})
    {
        moment.bring();
        k71test::pumpFor(500);
        const auto hints = normalHints(window);
        const long wanted = PMinSize | PMaxSize | PAspect;
        EXPECT_EQ(hints.flags & wanted, wanted) << moment.name;
        EXPECT_EQ(hints.min_width, 219) << moment.name;
        EXPECT_EQ(hints.min_height, 198) << moment.name;
        EXPECT_EQ(hints.max_width, 640) << moment.name;
        EXPECT_EQ(hints.max_height, 580) << moment.name;
        EXPECT_GT(hints.min_aspect.y, 0) << moment.name;
        EXPECT_EQ(hints.min_aspect.x * 29, hints.min_aspect.y * 32) << moment.name;
        EXPECT_EQ(hints.max_aspect.x * 29, hints.max_aspect.y * 32) << moment.name;
    }
}

TEST_F(UnderAWindowManager, ResizesFromOutsideEndOnTheRulesAndStayThere)
{
    const auto window = start();
    ASSERT_NE(window, 0u);
    // Each size ends away from the one before, so each row waits for its own resize.
    for (const auto* size : {"700 300", "100 100", "1000 1000", "400 300"})
    {
        const auto before = describe(e2e::geometry(window));
        // Every place the window passes through, for a row that does not end on the rules.
        std::string seen = before, last = before;
        e2e::run("xdotool windowsize " + std::to_string(window) + " " + size);
        EXPECT_TRUE(k71test::pumpUntil(
            [&]
            {
                const auto now = e2e::geometry(window);
                if (describe(now) != last)
                    seen += " > " + (last = describe(now));
                return last != before && onTheRules(now);
            },
            15000))
            << size << ": " << seen << ", framed " << e2e::withFrame(window).toString()
            << ", hints " << describeHints(normalHints(window));
        const auto settled = e2e::geometry(window);
        k71test::pumpFor(300);
        EXPECT_EQ(describe(e2e::geometry(window)), describe(settled)) << size;
    }
}

bool keptAbove(unsigned long window)
{
    return e2e::run("xprop -id " + std::to_string(window) + " _NET_WM_STATE")
               .find("_NET_WM_STATE_ABOVE") != std::string::npos;
}

// The panel's window once it is (or is not) kept above others, or 0.
unsigned long panelKeptAbove(bool above)
{
    unsigned long window = 0;
    return k71test::pumpUntil(
               [&] { return (window = e2e::findWindow(title)) != 0 && keptAbove(window) == above; },
               15000)
               ? window
               : 0;
}

TEST_F(UnderAWindowManager, AlwaysOnTopKeepsThePanelAboveANewWindow)
{
    auto window = start();
    ASSERT_NE(window, 0u);
    chooseFirstItem(window, 0); // File > Always on top
    // The framework makes the native window anew for the new stacking state.
    ASSERT_NE(window = panelKeptAbove(true), 0u);

    auto display = openDisplay();
    const auto other = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 500,
                                           400, 600, 500, 0, 0, 0);
    XMapWindow(display.get(), other);
    XSync(display.get(), False);
    const auto managed = [](unsigned long id)
    { return stackingPlace(id) < windowList("-root _NET_CLIENT_LIST_STACKING").size(); };
    ASSERT_TRUE(k71test::pumpUntil([&] { return managed(other); }, 15000));
    EXPECT_TRUE(k71test::pumpUntil(
        [&] { return managed(window) && stackingPlace(window) > stackingPlace(other); }, 15000))
        << e2e::run("xprop -root _NET_CLIENT_LIST_STACKING");
}

TEST_F(UnderAWindowManager, CloseButtonQuitsWithTheStateSavedAndTheRestartLandsWhereStored)
{
    auto window = start();
    ASSERT_NE(window, 0u);
    // The default size holds for the content; the frame lies around it.
    EXPECT_EQ(e2e::geometry(window).width, 320);
    EXPECT_EQ(e2e::geometry(window).height, 290);
    e2e::click(window, 128, 59); // the monitoring switch
    ASSERT_TRUE(k71test::pumpUntil(
        []
        {
            const auto on = k71test::golden::hexText(k71test::golden::monitoringOn);
            for (const auto& line : e2e::reports())
                if (line.find(on) != std::string::npos)
                    return true;
            return false;
        },
        15000));
    quitByCloseButton(window);
    EXPECT_EQ(setting("MON"), "true");
    const auto stored = setting("WindowPosition");

    // Twice: a position that crept by the frame would show on the second start.
    for (int restart = 0; restart < 2; ++restart)
    {
        window = start();
        ASSERT_NE(window, 0u);
        const auto frame = e2e::geometry(window);
        std::ostringstream position;
        position << frame.x << " " << frame.y << " " << frame.width << " " << frame.height;
        EXPECT_EQ(stored.rfind(position.str(), 0), 0u) << stored << " / " << position.str();
        quitByCloseButton(window);
        EXPECT_EQ(setting("WindowPosition"), stored);
    }
}

// Whether the window shows its first picture: pixels of more than one colour.
bool drawn(unsigned long window)
{
    const auto pixels = picture(window);
    return std::set<unsigned long>(pixels.begin(), pixels.end()).size() > 1;
}

TEST_F(DesktopEndToEnd, TheWindowIsMappedOnceFromExecToItsFirstPicture)
{
    for (const bool managed : {false, true})
    {
        SCOPED_TRACE(managed ? "under a window manager" : "without a window manager");
        k71test::PrivateWindowManager windowManager;
        if (managed)
        {
            ASSERT_TRUE(windowManager.start()) << "openbox did not start";
        }
        RootWatch watch;
        const auto execAt = juce::Time::getMillisecondCounter();
        program = std::make_unique<e2e::ProgramProcess>();
        unsigned long window = 0;
        juce::uint32 foundAt = 0;
        const bool shown = k71test::pumpUntil(
            [&]
            {
                watch.listen();
                window = e2e::findWindow(title);
                if (window != 0 && foundAt == 0)
                    foundAt = juce::Time::getMillisecondCounter() - execAt;
                return window != 0 && drawn(window);
            },
            60000);
        const auto changes = watch.topLevelChanges();
        const auto seen = [&]
        {
            std::ostringstream text;
            text << "after " << juce::Time::getMillisecondCounter() - execAt << " ms: the window "
                 << (foundAt != 0 ? "was visible from " + std::to_string(foundAt) + " ms"
                                  : std::string("never became visible"))
                 << ", " << (shown ? "drawn" : "never drawn") << ", the program "
                 << (program->running() ? "running" : "ended") << "; the top-level windows:\n"
                 << watch.story();
            return text.str();
        };
        ASSERT_TRUE(shown) << seen();
        EXPECT_EQ(changes.maps, 1) << seen();
        EXPECT_EQ(changes.unmaps, 0) << seen();
        program.reset();
    }
}

TEST_F(DesktopEndToEnd, AlwaysOnTopSwitchesLeaveTheWindowWhereItIs)
{
    for (const bool managed : {false, true})
    {
        SCOPED_TRACE(managed ? "under a window manager" : "without a window manager");
        k71test::PrivateWindowManager windowManager;
        if (managed)
        {
            ASSERT_TRUE(windowManager.start()) << "openbox did not start";
        }
        auto window = start();
        ASSERT_NE(window, 0u);
        // Under a window manager, once it has put its frame around the window.
        ASSERT_TRUE(k71test::pumpUntil(
            [&]
            { return !managed || e2e::withFrame(window).getWidth() > e2e::geometry(window).width; },
            15000));
        const auto frame = e2e::withFrame(window);
        const auto content = describe(e2e::geometry(window));
        for (int choice = 1; choice <= 4; ++choice)
        {
            SCOPED_TRACE("switch " + std::to_string(choice));
            chooseFirstItem(window, 0); // File > Always on top
            window = panelKeptAbove(choice % 2 == 1);
            ASSERT_NE(window, 0u);
            ASSERT_TRUE(k71test::pumpUntil(
                [&] {
                    return e2e::withFrame(window) == frame &&
                           describe(e2e::geometry(window)) == content;
                },
                15000))
                << frame.toString() << " holding " << content << " became "
                << e2e::withFrame(window).toString() << " holding "
                << describe(e2e::geometry(window));
        }
        program.reset();
    }
}

TEST_F(UnderAWindowManager, AlwaysOnTopInFullScreenKeepsItAndThePlaceItLeavesItFor)
{
    // As a quit stores it under openbox, which comes back as it was stored.
    const std::string stored = "fs 300 200 320 290 frame 20 1 5 1";
    ASSERT_TRUE(e2e::storeWindowPosition(stored));
    const auto fullScreen = [](unsigned long window)
    {
        return e2e::run("xprop -id " + std::to_string(window) + " _NET_WM_STATE")
                   .find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
    };
    auto window = start();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(k71test::pumpUntil([&] { return fullScreen(window); }, 15000));
    chooseFirstItem(window, 0); // File > Always on top
    ASSERT_NE(window = panelKeptAbove(true), 0u);
    EXPECT_TRUE(k71test::pumpUntil([&] { return fullScreen(window); }, 15000));
    program->sendSignal(SIGTERM);
    ASSERT_EQ(program->waitForExit(30000), 0);
    EXPECT_EQ(setting("WindowPosition"), stored);
}

// The File menu's picture, opened with a click on its title and closed with Escape; the
// pointer stays on the title.
std::vector<unsigned long> fileMenuPicture(unsigned long window)
{
    const auto popup = openedMenu(window, 0);
    // Drawn, and the same twice over.
    std::vector<unsigned long> shown, last;
    k71test::pumpUntil(
        [&]
        {
            last = std::exchange(shown, picture(popup));
            return shown == last && std::set<unsigned long>(shown.begin(), shown.end()).size() > 1;
        },
        15000);
    e2e::run("xdotool key Escape");
    EXPECT_TRUE(k71test::pumpUntil([] { return e2e::findWindow("menu") == 0; }, 15000));
    return shown;
}

// The panel's window once its File menu's picture is as wanted, or 0. The panel follows a
// state the window manager reports with a native window made anew, so it is looked up
// each time.
unsigned long panelWhoseFileMenu(const std::function<bool(const std::vector<unsigned long>&)>& is)
{
    unsigned long window = 0;
    return k71test::pumpUntil(
               [&]
               {
                   window = e2e::findWindow(title);
                   return window != 0 && is(fileMenuPicture(window));
               },
               15000)
               ? window
               : 0;
}

TEST_F(UnderAWindowManager, AlwaysOnTopsTickFollowsTheWindowManagerAndTheItemTurnsItsState)
{
    auto window = start();
    ASSERT_NE(window, 0u);
    const auto unticked = fileMenuPicture(window);
    chooseFirstItem(window, 0);
    ASSERT_NE(window = panelKeptAbove(true), 0u);
    const auto ticked = fileMenuPicture(window);
    ASSERT_FALSE(ticked.empty());
    ASSERT_TRUE(ticked != unticked);

    // Set from outside, the tick follows; the item then turns the state the other way.
    struct Step
    {
        const char* wmctrl;
        bool above;
    };
    for (const auto& step : {Step{"remove,above", false}, Step{"add,above", true}})
    {
        SCOPED_TRACE(step.wmctrl);
        const auto& shown = step.above ? ticked : unticked;
        const auto& turned = step.above ? unticked : ticked;
        e2e::run("wmctrl -i -r " + std::to_string(window) + " -b " + step.wmctrl);
        ASSERT_NE(window = panelKeptAbove(step.above), 0u);
        ASSERT_NE(
            window = panelWhoseFileMenu([&](const auto& picture) { return picture == shown; }), 0u)
            << "the tick does not follow the window manager";
        chooseFirstItem(window, 0);
        ASSERT_NE(window = panelKeptAbove(!step.above), 0u) << "the item left the state as it was";
        EXPECT_TRUE(fileMenuPicture(window) == turned) << "the tick does not follow the item";
    }
}

TEST_F(UnderAWindowManager, AnIconicWindowMadeAboveStaysIconicAndFollowsOnceShown)
{
    auto window = start();
    ASSERT_NE(window, 0u);
    const auto unticked = fileMenuPicture(window);
    const auto iconic = [](unsigned long id)
    {
        return e2e::run("xprop -id " + std::to_string(id) + " WM_STATE").find("Iconic") !=
               std::string::npos;
    };
    e2e::run("xdotool windowminimize " + std::to_string(window));
    ASSERT_TRUE(k71test::pumpUntil([&] { return iconic(window); }, 15000));
    e2e::run("wmctrl -i -r " + std::to_string(window) + " -b add,above");
    ASSERT_TRUE(k71test::pumpUntil([&] { return keptAbove(window); }, 15000));
    // The report reaches the panel within moments; the window stays as it is.
    k71test::pumpFor(1500);
    EXPECT_TRUE(iconic(window));
    EXPECT_EQ(e2e::findWindow(title), 0u);

    // Shown again, the tick follows, and the item then turns the state off.
    e2e::run("wmctrl -i -a " + std::to_string(window));
    ASSERT_NE(window = panelWhoseFileMenu([&](const auto& picture)
                                          { return !picture.empty() && picture != unticked; }),
              0u);
    chooseFirstItem(window, 0);
    EXPECT_NE(panelKeptAbove(false), 0u);
}

TEST_F(UnderAWindowManager, AMenuTitleOpensOnTheFirstClickAfterThePointerRested)
{
    const auto window = start();
    ASSERT_NE(window, 0u);
    fileMenuPicture(window);
    // The user leaves the pointer on the title a while: longer than the three seconds
    // after which the framework lets go of the window's picture.
    k71test::pumpFor(3500);
    e2e::run("xdotool click 1");
    ASSERT_TRUE(k71test::pumpUntil([] { return e2e::findWindow("menu") != 0; }, 15000));
    // Open it stays: a menu closed by the window manager's answer to the framework's next
    // picture closes within moments.
    k71test::pumpFor(2000);
    EXPECT_NE(e2e::findWindow("menu"), 0u);
    e2e::run("xdotool key Escape");
}

TEST_F(DesktopEndToEnd, AWindowStoredOffEveryScreenComesBackWhollyOnItAndOneOnItStays)
{
    const juce::Rectangle<int> screen{0, 0, 1600, 1200}; // the test's X server
    struct Row
    {
        const char* stored;
        bool onScreen;
    };
    const Row rows[] = {{"3000 2500 320 290", false},
                        {"-900 -700 320 290", false},
                        {"1450 -100 320 290", false},
                        {"200 1000 320 290 frame 21 1 1 1", false},
                        {"-1000 400 320 290 frame 0 0 0 0", false},
                        {"300 200 320 290", true}};
    for (const bool managed : {false, true})
    {
        k71test::PrivateWindowManager windowManager;
        if (managed)
        {
            ASSERT_TRUE(windowManager.start()) << "openbox did not start";
        }
        for (const auto& row : rows)
        {
            SCOPED_TRACE(std::string(managed ? "under a window manager, " : "alone, ") +
                         row.stored);
            ASSERT_TRUE(e2e::storeWindowPosition(row.stored));
            program = std::make_unique<e2e::ProgramProcess>();
            const auto window = findPanel();
            ASSERT_NE(window, 0u);
            // Kept: the window's own top-left where it was stored, the frame's without a
            // frame stored (the window manager then puts the frame there).
            juce::StringArray stored;
            stored.addTokens(row.stored, false);
            const juce::Point<int> storedCorner{stored[0].getIntValue(), stored[1].getIntValue()};
            const auto placed = [&]
            {
                const auto content = e2e::geometry(window);
                const auto outer = e2e::withFrame(window);
                return content.width == 320 && content.height == 290 &&
                       (row.onScreen ? outer.getPosition() == storedCorner
                                     : screen.contains(outer));
            };
            EXPECT_TRUE(k71test::pumpUntil(placed, 15000))
                << e2e::withFrame(window).toString() << " holding "
                << describe(e2e::geometry(window));

            // A quit by signal stores the window state as the close button does.
            program->sendSignal(SIGTERM);
            EXPECT_EQ(program->waitForExit(30000), 0);
            // What quitting stored is the window on the screen.
            juce::StringArray saved;
            saved.addTokens(setting("WindowPosition"), false);
            const juce::Rectangle<int> savedBounds{saved[0].getIntValue(), saved[1].getIntValue(),
                                                   saved[2].getIntValue(), saved[3].getIntValue()};
            EXPECT_TRUE(screen.contains(savedBounds)) << setting("WindowPosition");
            // The window manager's frame is known to the framework again, as after any start.
            EXPECT_EQ(saved[4] == "frame", managed) << setting("WindowPosition");
        }
    }
}

TEST_F(DesktopEndToEnd, AResizeFromOutsideIsBroughtBackByTheConstrainersRule)
{
    const auto window = start();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(k71test::pumpUntil(
        [&] { return describe(e2e::geometry(window)) == "640,455 320x290"; }, 15000));
    // Each result differs from the one before, and each resize keeps the top-left corner, so it
    // stretches the right and bottom edges, and comes back centred on the rectangle before it.
    struct Case
    {
        const char* size;
        const char* result;
    };
    // The first is off the ratio by 2 px within the limits: one more than a window manager's
    // rounding.
    for (const auto& row :
         {Case{"322 290", "639,454 322x292"}, Case{"700 300", "480,310 640x580"},
          Case{"100 100", "691,501 219x198"}, Case{"1000 1000", "480,310 640x580"}})
    {
        e2e::run("xdotool windowsize " + std::to_string(window) + " " + row.size);
        EXPECT_TRUE(k71test::pumpUntil(
            [&] { return describe(e2e::geometry(window)) == row.result; }, 15000))
            << row.size << ": " << describe(e2e::geometry(window));
    }
}

TEST_F(DesktopEndToEnd, AChosenMenuItemLeavesNoPictureOfTheMenu)
{
    const auto window = start();
    ASSERT_NE(window, 0u);
    // Factory Defaults once, so that choosing it again changes nothing.
    const auto menu = chooseFirstItem(window, 1);
    const int restX = menu.x + menu.width / 2, restY = menu.y + 9;
    ASSERT_TRUE(k71test::pumpUntil([] { return e2e::writes().size() > 10; }, 15000));
    e2e::run("xdotool mousemove --window " + std::to_string(window) + " 300 280");
    k71test::pumpFor(500);
    e2e::run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(restX) +
             " " + std::to_string(restY));
    k71test::pumpFor(1000);
    const auto before = picture(window);

    chooseFirstItem(window, 1);
    // The pointer stays where the item was.
    EXPECT_TRUE(k71test::pumpUntil([&] { return picture(window) == before; }, 15000));
}
} // namespace
