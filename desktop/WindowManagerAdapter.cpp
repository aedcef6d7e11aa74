#include "desktop/WindowManagerAdapter.h"

#include "desktop/AlwaysOnTopInPlace.h"
#include "desktop/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <poll.h>

namespace
{
// The smallest whole-number pair with the given ratio (320/290 gives 32:29).
std::pair<int, int> asFraction(double ratio)
{
    for (int denominator = 1; denominator <= 1000; ++denominator)
    {
        const double numerator = ratio * denominator;
        if (std::abs(numerator - std::round(numerator)) < 1.0e-6)
            return {(int)std::round(numerator), denominator};
    }
    return {juce::roundToInt(ratio * 1000.0), 1000};
}

bool sameHints(const XSizeHints& a, const XSizeHints& b)
{
    const long sizeFlags = PMinSize | PMaxSize | PAspect | PBaseSize;
    if ((a.flags & sizeFlags) != (b.flags & sizeFlags))
        return false;
    const auto given = [&](long flag) { return (a.flags & flag) != 0; };
    return (!given(PMinSize) || (a.min_width == b.min_width && a.min_height == b.min_height)) &&
           (!given(PMaxSize) || (a.max_width == b.max_width && a.max_height == b.max_height)) &&
           (!given(PBaseSize) ||
            (a.base_width == b.base_width && a.base_height == b.base_height)) &&
           (!given(PAspect) ||
            (a.min_aspect.x == b.min_aspect.x && a.min_aspect.y == b.min_aspect.y &&
             a.max_aspect.x == b.max_aspect.x && a.max_aspect.y == b.max_aspect.y));
}

// A window manager's rounding: how far a size may lie off the constrainer's answer to it
// and still be kept as it is.
constexpr int resizeTolerance = 1;

bool withinTolerance(const juce::ComponentBoundsConstrainer& rules, const ContentFrame& frame,
                     juce::Rectangle<int> proposed, juce::Rectangle<int> answer)
{
    const auto content = frame.border.subtractedFrom(proposed);
    const bool withinLimits = content.getWidth() >= rules.getMinimumWidth() &&
                              content.getWidth() <= rules.getMaximumWidth() &&
                              content.getHeight() >= rules.getMinimumHeight() &&
                              content.getHeight() <= rules.getMaximumHeight();
    return withinLimits && std::abs(answer.getWidth() - proposed.getWidth()) <= resizeTolerance &&
           std::abs(answer.getHeight() - proposed.getHeight()) <= resizeTolerance;
}

// Kept as it is with the height following the width, as after a drag of the right edge:
// every size kept with the width following the height is kept so too.
bool keptAsItIs(juce::ComponentBoundsConstrainer& rules, const ContentFrame& frame,
                juce::Rectangle<int> proposed)
{
    auto answer = proposed;
    rules.checkBounds(answer, proposed, proposed, false, false, false, true);
    return withinTolerance(rules, frame, proposed, answer);
}
} // namespace

WindowSizeHints sizeHintsFor(const juce::ComponentBoundsConstrainer& constrainer,
                             const ContentFrame& frame)
{
    WindowSizeHints hints;
    hints.baseWidth = frame.border.getLeftAndRight();
    hints.baseHeight = frame.border.getTopAndBottom() + frame.extraTop;
    hints.minWidth = constrainer.getMinimumWidth() + hints.baseWidth;
    hints.minHeight = constrainer.getMinimumHeight() + hints.baseHeight;
    hints.maxWidth = constrainer.getMaximumWidth() + hints.baseWidth;
    hints.maxHeight = constrainer.getMaximumHeight() + hints.baseHeight;
    if (constrainer.getFixedAspectRatio() > 0.0)
        std::tie(hints.aspectWidth, hints.aspectHeight) =
            asFraction(constrainer.getFixedAspectRatio());
    return hints;
}

//==============================================================================
// Writes the normal hints through a connection of its own, which also hears
// every rewrite of them: the framework replaces them whenever it moves the
// window or makes its first picture, and each time they are put back. It hears
// the window manager's reports of the window's state there too.
class WindowManagerAdapter::HintsWriter
{
  public:
    // Called on the message thread after the window manager changed the window's state.
    std::function<void()> onStateReported;

    HintsWriter(juce::ResizableWindow& windowToDescribe, juce::ComponentBoundsConstrainer& rules,
                const ContentFrame& frameOfRules)
        : window(windowToDescribe), constrainer(rules), frame(frameOfRules)
    {
        // The server the framework opened, which may be one DISPLAY does not name.
        auto* framework = frameworkDisplay();
        display = framework != nullptr ? XOpenDisplay(XDisplayString(framework)) : nullptr;
        if (display == nullptr)
        {
            auto* application = juce::JUCEApplicationBase::getInstance();
            const auto tried =
                framework != nullptr ? XDisplayString(framework) : displayFrameworkTries();
            std::fprintf(stderr,
                         "%s: no connection of its own to the X display \"%s\": the window "
                         "manager is not told the window's size rules\n",
                         application != nullptr ? application->getApplicationName().toRawUTF8()
                                                : "K71VT",
                         tried.c_str());
            return;
        }
        stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
        shownAtom = XInternAtom(display, "WM_STATE", False);
        juce::LinuxEventLoop::registerFdCallback(ConnectionNumber(display),
                                                 [this](int) { readEvents(); });
    }

    ~HintsWriter()
    {
        if (display == nullptr)
            return;
        juce::LinuxEventLoop::unregisterFdCallback(ConnectionNumber(display));
        XCloseDisplay(display);
    }

    // Follows the window to its current native window, which the framework
    // makes anew when some of its styles change.
    void follow()
    {
        auto* peer = window.getPeer();
        const auto native = peer != nullptr ? (::Window)peer->getNativeHandle() : (::Window)0;
        if (display == nullptr || native == watched)
            return;
        watched = native;
        ownWritesUnseen = 0;
        if (watched != 0)
            XSelectInput(display, watched, PropertyChangeMask);
        write();
    }

    void write()
    {
        auto* peer = window.getPeer();
        if (display == nullptr || watched == 0 || peer == nullptr)
            return;
        const auto wanted = hintsNow(*peer);
        XSetWMNormalHints(display, watched, const_cast<XSizeHints*>(&wanted));
        ++ownWritesUnseen;
        XFlush(display);
    }

    // The window's size as the server has it now; the framework's may still be
    // that of a notice it has not caught up with.
    std::optional<juce::Rectangle<int>> serverSize()
    {
        ::Window root;
        int x, y;
        unsigned width, height, border, depth;
        if (display == nullptr || watched == 0)
            return std::nullopt;
        const bool got =
            XGetGeometry(display, watched, &root, &x, &y, &width, &height, &border, &depth);
        readWhatTheRoundTripQueued();
        if (!got)
            return std::nullopt;
        return juce::Desktop::getInstance().getDisplays().physicalToLogical(
            juce::Rectangle<int>(0, 0, (int)width, (int)height));
    }

    std::optional<juce::BorderSize<int>> frameToCome(double scale)
    {
        if (display == nullptr || watched == 0)
            return std::nullopt;
        const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
        const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
        if (request == None || extents == None || !managerSupports(request))
            return std::nullopt;
        XEvent ask{};
        ask.xclient.type = ClientMessage;
        ask.xclient.window = watched;
        ask.xclient.message_type = request;
        ask.xclient.format = 32;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &ask);
        XFlush(display);

        // The answer is the property, set on the window: wait for its notice alone and
        // leave every other event queued for readEvents.
        struct Wanted
        {
            ::Window window;
            Atom atom;
        } wanted{watched, extents};
        const auto isAnswer = [](Display*, XEvent* event, XPointer argument) -> Bool
        {
            const auto& want = *reinterpret_cast<Wanted*>(argument);
            return event->type == PropertyNotify && event->xproperty.window == want.window &&
                   event->xproperty.atom == want.atom;
        };
        const auto deadline = juce::Time::getMillisecondCounter() + frameAnswerTimeLimitMs;
        bool answered = false;
        XEvent event;
        while (!(answered = XCheckIfEvent(display, &event, isAnswer, (XPointer)&wanted)))
        {
            const auto left = (juce::int32)(deadline - juce::Time::getMillisecondCounter());
            if (left <= 0)
                break;
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, left);
        }
        std::optional<juce::BorderSize<int>> frame;
        if (answered)
        {
            frame = readFrame(extents, scale);
            // Known this early, the frame would make JUCE 7.0.5 take the position it asks
            // for as the window's own before the window manager has placed the window, and
            // its first picture would move the window by the frame. The manager sets it
            // again when it takes the window on.
            XDeleteProperty(display, watched, extents);
            XFlush(display);
        }
        readWhatTheRoundTripQueued();
        return frame;
    }

    // Whether the window manager holds the window full screen now.
    bool heldFullScreen()
    {
        if (display == nullptr || watched == 0)
            return false;
        const bool held = listHolds(watched, "_NET_WM_STATE",
                                    XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True));
        readWhatTheRoundTripQueued();
        return held;
    }

    // Whether the window manager keeps the window above others, as it says in the
    // window's state; none while it does not show the window or knows no such state.
    std::optional<bool> reportedAbove()
    {
        if (display == nullptr || watched == 0)
            return std::nullopt;
        const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", True);
        std::optional<bool> reported;
        if (managerSupports(above) && shown())
            reported = listHolds(watched, "_NET_WM_STATE", above);
        readWhatTheRoundTripQueued();
        return reported;
    }

  private:
    // A window manager may need a while to answer; a start on a loaded machine waits for it
    // only when the window has to be placed anew.
    static constexpr int frameAnswerTimeLimitMs = 1000;

    bool managerSupports(Atom feature)
    {
        return listHolds(DefaultRootWindow(display), "_NET_SUPPORTED", feature);
    }

    // Whether a window's property that lists atoms names the one wanted.
    bool listHolds(::Window owner, const char* name, Atom wanted)
    {
        const Atom list = XInternAtom(display, name, True);
        if (list == None || wanted == None)
            return false;
        const auto atoms = property(owner, list, XA_ATOM);
        return std::find(atoms.begin(), atoms.end(), (long)wanted) != atoms.end();
    }

    // A property of 32-bit items, empty when it is missing or of another type.
    std::vector<long> property(::Window owner, Atom name, Atom type)
    {
        Atom actualType;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::vector<long> items;
        if (XGetWindowProperty(display, owner, name, 0, 4096, False, type, &actualType, &format,
                               &count, &after, &data) == Success &&
            data != nullptr && format == 32 && actualType == type)
        {
            const auto* values = reinterpret_cast<const long*>(data);
            items.assign(values, values + count);
        }
        if (data != nullptr)
            XFree(data);
        return items;
    }

    // Taken on and shown by a window manager: it says so in WM_STATE. A window it has
    // let go of keeps no state of its own; an iconic one is followed once it is shown
    // again, when its WM_STATE changes too.
    bool shown()
    {
        const auto state = property(watched, shownAtom, shownAtom);
        return !state.empty() && state[0] == NormalState;
    }

    // A size the adapter keeps off the ratio by a rounding is one the window manager keeps
    // too: the ratios allowed reach to the window's own, a hundredth of a pixel beyond it,
    // as a manager that reckons in floating point could otherwise round the size again.
    void widenRatioToKeptSize(XSizeHints& hints, const WindowSizeHints& rules) const
    {
        const int width = hints.width - hints.base_width;
        const int height = hints.height - hints.base_height;
        if (width <= 0 || height <= 0 || !keptAsItIs(constrainer, frame, window.getBounds()))
            return;
        const long long across = (long long)width * rules.aspectHeight;
        const long long down = (long long)height * rules.aspectWidth;
        if (across < down)
        {
            hints.min_aspect.x = width * 100 - 1;
            hints.min_aspect.y = height * 100;
        }
        else if (across > down)
        {
            hints.max_aspect.x = width * 100 + 1;
            hints.max_aspect.y = height * 100;
        }
    }

    std::optional<juce::BorderSize<int>> readFrame(Atom extents, double scale)
    {
        // Left, right, top, bottom, in the server's pixels.
        const auto sizes = property(watched, extents, XA_CARDINAL);
        if (sizes.size() != 4)
            return std::nullopt;
        return juce::BorderSize<int>((int)sizes[2], (int)sizes[0], (int)sizes[3], (int)sizes[1])
            .multipliedBy(1.0 / scale);
    }

    XSizeHints hintsNow(juce::ComponentPeer& peer) const
    {
        const auto rules = sizeHintsFor(constrainer, frame);
        const double scale = peer.getPlatformScaleFactor();
        const auto scaled = [scale](int size) { return juce::roundToInt(size * scale); };
        const auto bounds =
            juce::Desktop::getInstance().getDisplays().logicalToPhysical(window.getScreenBounds());

        XSizeHints hints{};
        hints.flags = USPosition | USSize | PMinSize | PMaxSize | PBaseSize;
        hints.x = bounds.getX();
        hints.y = bounds.getY();
        hints.width = bounds.getWidth();
        hints.height = bounds.getHeight();
        hints.min_width = scaled(rules.minWidth);
        hints.min_height = scaled(rules.minHeight);
        hints.max_width = scaled(rules.maxWidth);
        hints.max_height = scaled(rules.maxHeight);
        hints.base_width = scaled(rules.baseWidth);
        hints.base_height = scaled(rules.baseHeight);
        if (rules.aspectWidth > 0)
        {
            hints.flags |= PAspect;
            hints.min_aspect.x = hints.max_aspect.x = rules.aspectWidth;
            hints.min_aspect.y = hints.max_aspect.y = rules.aspectHeight;
            widenRatioToKeptSize(hints, rules);
        }
        return hints;
    }

    // A round trip reads what arrived before its answer off the socket into Xlib's queue,
    // where the connection's callback, which waits for the socket, would not see it.
    void readWhatTheRoundTripQueued()
    {
        if (XQLength(display) > 0)
            readEvents();
    }

    void readEvents()
    {
        // Reading the hints back can pull further events off the connection,
        // so go on until none is queued.
        bool stateReported = false;
        while (XPending(display) > 0)
        {
            bool rewrittenByOthers = false;
            while (XPending(display) > 0)
            {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != PropertyNotify || event.xproperty.window != watched)
                    continue;
                // Shown again, a window may have its new state before its WM_STATE.
                stateReported |=
                    event.xproperty.atom == stateAtom || event.xproperty.atom == shownAtom;
                if (event.xproperty.atom != XA_WM_NORMAL_HINTS)
                    continue;
                // Each write makes one notice, in order: only answer the others'.
                if (ownWritesUnseen > 0)
                    --ownWritesUnseen;
                else
                    rewrittenByOthers = true;
            }
            if (rewrittenByOthers && !current())
                write();
        }
        if (stateReported && onStateReported)
            onStateReported();
    }

    bool current()
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
            return true;
        XSizeHints present{};
        long supplied = 0;
        if (!XGetWMNormalHints(display, watched, &present, &supplied))
            return false;
        return sameHints(present, hintsNow(*peer));
    }

    juce::ResizableWindow& window;
    juce::ComponentBoundsConstrainer& constrainer;
    const ContentFrame frame;
    Display* display = nullptr;
    Atom stateAtom = None; // _NET_WM_STATE
    Atom shownAtom = None; // WM_STATE
    ::Window watched = 0;
    int ownWritesUnseen = 0;
};

//==============================================================================
WindowManagerAdapter::WindowManagerAdapter(juce::ResizableWindow& windowToKeep,
                                           juce::ComponentBoundsConstrainer& rules,
                                           const ContentFrame& frameOfRules)
    : window(windowToKeep), constrainer(rules), frame(frameOfRules),
      accepted(windowToKeep.getBounds()),
      hints(std::make_unique<HintsWriter>(windowToKeep, rules, frameOfRules))
{
    window.addComponentListener(this);
    stateToFollow.run = [this] { followReportedState(); };
    hints->onStateReported = [this] { stateToFollow.triggerAsyncUpdate(); };
    followPeer();
}

WindowManagerAdapter::~WindowManagerAdapter()
{
    cancelPendingUpdate();
    stateToFollow.cancelPendingUpdate();
    window.removeComponentListener(this);
}

bool WindowManagerAdapter::keepsSizeOf(juce::Rectangle<int> bounds) const
{
    return keptAsItIs(constrainer, frame, bounds);
}

std::optional<juce::BorderSize<int>> WindowManagerAdapter::frameToCome()
{
    followPeer();
    auto* peer = window.getPeer();
    return peer != nullptr ? hints->frameToCome(peer->getPlatformScaleFactor()) : std::nullopt;
}

juce::String WindowManagerAdapter::windowState()
{
    const auto state = window.getWindowStateAsString();
    followPeer();
    return state;
}

void WindowManagerAdapter::followPeer()
{
    // On X the peer uses the window's constrainer only to write size hints of
    // its own, without the ratio and with the frame taken off the limits, on
    // every configure notice; the window's own rules stay with the window.
    if (auto* peer = window.getPeer())
        peer->setConstrainer(nullptr);
    hints->follow();
}

void WindowManagerAdapter::componentMovedOrResized(juce::Component&, bool, bool)
{
    followPeer();
    hints->write();
    triggerAsyncUpdate();
}

void WindowManagerAdapter::componentParentHierarchyChanged(juce::Component&)
{
    followPeer();
}

void WindowManagerAdapter::componentVisibilityChanged(juce::Component&)
{
    followPeer();
}

void WindowManagerAdapter::handleAsyncUpdate()
{
    bringBackSize();
}

void WindowManagerAdapter::bringBackSize()
{
    const auto proposed = window.getBounds();
    // Full screen by the window manager's own choice, the size is the manager's: a
    // correction would become the place it brings the window back to afterwards.
    if (window.isFullScreen() || window.isMinimised() || proposed.getWidth() <= 0 ||
        proposed.getHeight() <= 0 ||
        (proposed.getWidth() == accepted.getWidth() &&
         proposed.getHeight() == accepted.getHeight()) ||
        hints->heldFullScreen())
    {
        accepted = proposed;
        return;
    }

    // Only a size the server holds: a notice the framework has not caught up
    // with is followed by another once it has.
    const auto held = hints->serverSize();
    if (held &&
        (held->getWidth() != proposed.getWidth() || held->getHeight() != proposed.getHeight()))
        return;

    // An edge that moved while the opposite one stayed is the one dragged.
    const bool left = proposed.getX() != accepted.getX();
    const bool right = proposed.getRight() != accepted.getRight();
    const bool top = proposed.getY() != accepted.getY();
    const bool bottom = proposed.getBottom() != accepted.getBottom();
    auto wanted = proposed;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(proposed);
    constrainer.checkBounds(wanted, accepted, display != nullptr ? display->userArea : proposed,
                            top && !bottom, left && !right, bottom && !top, right && !left);

    // Within the limits and off the ratio by no more than a window manager's
    // rounding: kept as it is.
    const bool kept = withinTolerance(constrainer, frame, proposed, wanted);
    // The same size again right after its correction is the window manager's
    // last word (a tiling or maximising one): kept, so the two never take turns.
    if (kept)
        lastCorrected.reset();
    if (kept || proposed == lastCorrected)
    {
        accepted = proposed;
        return;
    }
    lastCorrected = proposed;
    accepted = wanted;
    window.setBounds(wanted);
}

void WindowManagerAdapter::followReportedState()
{
    const auto above = hints->reportedAbove();
    if (above && *above != window.isAlwaysOnTop())
        setAlwaysOnTopInPlace(window, *above);
}
