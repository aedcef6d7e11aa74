/*
 * Checks that sizeHintsFor widens the constrainer's content limits by the frame plus extraTop,
 * turns the fixed ratio into a whole-number aspect, and reports the frame as the base size.
 */
#include "desktop/WindowManagerAdapter.h"

#include <gtest/gtest.h>

namespace
{
struct HintsCase
{
    juce::BorderSize<int> frame; // top, left, bottom, right
    int extraTop;
    double ratio;
    WindowSizeHints expected;
};

TEST(WindowSizeHints, AreTheContentRulesWidenedByTheFrameTheConstrainerTakesOff)
{
    // With frame 20,1,5,1, widths grow by 2 (219 to 221, 640 to 642) and heights by 25 (198 to
    // 223), giving base 2 by 25. The ratio 320/290 becomes 32:29, and a ratio of 0 gives an aspect
    // of 0:0.
    for (const auto& c : {
             // min w, min h, max w, max h, aspect w:h, base w, base h
             HintsCase{{}, 0, 320.0 / 290.0, {219, 198, 640, 580, 32, 29, 0, 0}},
             HintsCase{{20, 1, 5, 1}, 0, 320.0 / 290.0, {221, 223, 642, 605, 32, 29, 2, 25}},
             HintsCase{{}, 10, 320.0 / 290.0, {219, 208, 640, 590, 32, 29, 0, 10}},
             HintsCase{{}, 0, 0.0, {219, 198, 640, 580, 0, 0, 0, 0}},
         })
    {
        juce::ComponentBoundsConstrainer constrainer;
        constrainer.setFixedAspectRatio(c.ratio);
        constrainer.setSizeLimits(219, 198, 640, 580);
        const auto hints = sizeHintsFor(constrainer, {c.frame, c.extraTop});
        const auto& e = c.expected;
        const std::vector<int> got{hints.minWidth,  hints.minHeight,   hints.maxWidth,
                                   hints.maxHeight, hints.aspectWidth, hints.aspectHeight,
                                   hints.baseWidth, hints.baseHeight};
        const std::vector<int> wanted{e.minWidth,    e.minHeight,    e.maxWidth,  e.maxHeight,
                                      e.aspectWidth, e.aspectHeight, e.baseWidth, e.baseHeight};
        EXPECT_EQ(got, wanted) << "frame " << c.frame.getTop() << " extra " << c.extraTop
                               << " ratio " << c.ratio;
    }
}
} // namespace
