/*
 * Checks whether a stored window rectangle still lies on the current displays and, if not, moves
 * it onto the nearest one. currentDisplayAreas takes one snapshot of the displays, which is then
 * passed to both the check and the move.
 */
#include "desktop/WindowPlacement.h"

#include <limits>

std::vector<DisplayArea> currentDisplayAreas()
{
    std::vector<DisplayArea> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back({display.totalArea, display.userArea});
    return areas;
}

bool liesOnDisplays(juce::Rectangle<int> window, const std::vector<DisplayArea>& displays)
{
    // Taking every display's whole area away leaves only the pixels that lie on no display, so
    // overlapping displays do no harm.
    juce::RectangleList<int> uncovered(window);
    for (const auto& display : displays)
        uncovered.subtract(display.total);
    return uncovered.isEmpty();
}

juce::Rectangle<int> placedOnNearestDisplay(juce::Rectangle<int> window,
                                            const std::vector<DisplayArea>& displays)
{
    const DisplayArea* nearest = nullptr;
    long long largestOverlap = 0;
    long long smallestDistance = std::numeric_limits<long long>::max();
    for (const auto& display : displays)
    {
        const auto overlap = display.total.getIntersection(window);
        const long long overlapArea = (long long)overlap.getWidth() * overlap.getHeight();
        const auto centre = window.getCentre();
        const auto closest = display.user.getConstrainedPoint(centre);
        const long long dx = closest.x - centre.x, dy = closest.y - centre.y;
        const long long distance = dx * dx + dy * dy;
        // Any overlap beats none, and distance decides only while no display overlaps at all. The
        // comparisons are strict, so on a tie the earlier display stays.
        if (overlapArea > largestOverlap ||
            (largestOverlap == 0 && overlapArea == 0 && distance < smallestDistance))
        {
            nearest = &display;
            largestOverlap = overlapArea;
            smallestDistance = distance;
        }
    }
    // With an empty display list the window comes back unchanged.
    if (nearest == nullptr)
        return window;

    const auto& area = nearest->user;
    // jmax is applied last, so the left edge wins. For example, with an area at x 0 that is 1000
    // wide and a window 1200 wide at x 50, jmin(50, -200) gives -200, and jmax then gives 0.
    const int x =
        juce::jmax(area.getX(), juce::jmin(window.getX(), area.getRight() - window.getWidth()));
    const int y =
        juce::jmax(area.getY(), juce::jmin(window.getY(), area.getBottom() - window.getHeight()));
    return window.withPosition(x, y);
}
