#include "desktop/WindowStateRestore.h"

#include "desktop/WindowPlacement.h"

#include <algorithm>

namespace
{
// What X can place: window coordinates are 16-bit signed on the wire, sizes 16-bit unsigned.
constexpr int lowestCoordinate = -32768;
constexpr int highestCoordinate = 32767;
constexpr int largestSize = 65535;

// A number as the framework reads one: an optional minus, then the digits up to the first
// other character (none reads as 0). None when it lies outside [lowest, highest]; the
// digits are not read further than that, so no number overflows here. JUCE 7.0.5 reads
// them without bounds and overflows in its geometry on values far out: a state it is given
// has none of those.
std::optional<int> numberWithin(const juce::String& token, int lowest, int highest)
{
    auto text = token.getCharPointer();
    const bool negative = *text == '-';
    if (negative)
        ++text;
    const long long furthest = std::max(-(long long)lowest, (long long)highest);
    long long magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > furthest)
            return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value < lowest || value > highest)
        return std::nullopt;
    return (int)value;
}

bool placeable(juce::Rectangle<int> window)
{
    const auto coordinate = [](int c) { return c >= lowestCoordinate && c <= highestCoordinate; };
    const auto size = [](int s) { return s >= 1 && s <= largestSize; };
    return coordinate(window.getX()) && coordinate(window.getY()) && size(window.getWidth()) &&
           size(window.getHeight());
}

// The state's place as the framework writes it, without full screen.
juce::String placeOf(const StoredWindowState& state)
{
    auto text = state.bounds.toString();
    if (const auto& frame = state.frame)
        text << " frame " << frame->getTop() << ' ' << frame->getLeft() << ' ' << frame->getBottom()
             << ' ' << frame->getRight();
    return text;
}

// The whole window where the window manager puts it for a place asked before the window is
// mapped: the frame around the place when the framework took the stored frame off it, else
// the frame's corner at the place.
juce::Rectangle<int> framedAt(juce::Rectangle<int> place, const juce::BorderSize<int>& frame,
                              bool frameTakenOff)
{
    const auto framed = frame.addedTo(place);
    return frameTakenOff ? framed : framed.withPosition(place.getPosition());
}
} // namespace

std::optional<StoredWindowState> storedWindowStateOf(const juce::String& stored)
{
    juce::StringArray tokens;
    tokens.addTokens(stored, false);
    tokens.removeEmptyStrings();
    tokens.trim();

    StoredWindowState state;
    state.fullScreen = tokens[0].startsWithIgnoreCase("fs");
    const int first = state.fullScreen ? 1 : 0;
    if (tokens.size() < first + 4)
        return std::nullopt;
    const auto x = numberWithin(tokens[first], lowestCoordinate, highestCoordinate);
    const auto y = numberWithin(tokens[first + 1], lowestCoordinate, highestCoordinate);
    const auto width = numberWithin(tokens[first + 2], 1, largestSize);
    const auto height = numberWithin(tokens[first + 3], 1, largestSize);
    if (!x || !y || !width || !height)
        return std::nullopt;
    state.bounds = {*x, *y, *width, *height};

    if (tokens.size() == first + 9 && tokens[first + 4] == "frame")
    {
        int sides[4];
        for (int side = 0; side < 4; ++side)
        {
            const auto thickness = numberWithin(tokens[first + 5 + side], 0, largestSize);
            if (!thickness)
                return std::nullopt;
            sides[side] = *thickness;
        }
        state.frame = juce::BorderSize<int>(sides[0], sides[1], sides[2], sides[3]);
        if (!placeable(state.frame->addedTo(state.bounds)))
            return std::nullopt;
    }
    return state;
}

bool restoreWindowState(juce::ResizableWindow& window, const juce::String& stored,
                        WindowManagerAdapter& adapter)
{
    const auto state = storedWindowStateOf(stored);
    if (!state || !window.restoreWindowStateFromString(placeOf(*state)))
        return false;

    // JUCE 7.0.5 pulls back only a window with less than 32 x 32 pixels on the displays and
    // sizes it to the display, frame left out: the place is decided here instead. It also
    // brings every size to the constrainer's answer, which rounds a size the window kept off
    // the ratio once more.
    auto size = state->bounds;
    if (auto* constrainer = window.getConstrainer();
        constrainer != nullptr && !adapter.keepsSizeOf(size))
        constrainer->checkBounds(size, size, size, false, false, false, false);
    const auto place = state->bounds.withSize(size.getWidth(), size.getHeight());

    // Asked once, and only when needed: a window manager may take a while to answer.
    std::optional<std::optional<juce::BorderSize<int>>> announced;
    const auto frameToCome = [&]
    {
        if (!announced)
            announced = adapter.frameToCome();
        return *announced;
    };
    const bool frameStored = state->frame.has_value();
    auto frame = frameStored ? *state->frame : frameToCome().value_or(juce::BorderSize<int>{});
    auto framed = framedAt(place, frame, frameStored);

    const auto displays = currentDisplayAreas();
    if (!liesOnDisplays(framed, displays))
    {
        // The frame the window manager says it will put around it now, else the stored one.
        if (const auto toCome = frameToCome())
            framed = framedAt(place, frame = *toCome, frameStored);
        framed = placedOnNearestDisplay(framed, displays);
    }

    // Not mapped yet, the window is asked for the place of the frame's corner.
    const auto asked = framed.withSize(place.getWidth(), place.getHeight());
    window.setBounds(asked);
    if (auto* peer = window.getPeer())
        peer->setNonFullScreenBounds(asked);

    if (state->fullScreen)
    {
        // JUCE 7.0.5 takes the place a window leaves full screen for from its bounds before
        // it sets the stored ones, and keeps it while the window is hidden: restored full
        // screen at once, the window would leave it for the size it had before. Restored in
        // place first, it keeps that place: the window's own within its frame.
        const auto own = frame.subtractedFrom(framed);
        window.setBounds(own);
        window.restoreWindowStateFromString("fs " + own.toString());
    }
    return true;
}
