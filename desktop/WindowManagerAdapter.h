#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

// What a window's constrainer takes off the window rectangle before its rules
// apply: the native frame on each side, and a height more off the top.
struct ContentFrame
{
    juce::BorderSize<int> border;
    int extraTop = 0;
};

// What the window manager is told about the window's size: the constrainer's
// limits and ratio, which hold for the content, widened by the frame the
// constrainer takes off the window rectangle.
struct WindowSizeHints
{
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    int aspectWidth = 0, aspectHeight = 0; // 0 when no ratio is fixed
    int baseWidth = 0, baseHeight = 0;
};
WindowSizeHints sizeHintsFor(const juce::ComponentBoundsConstrainer& constrainer,
                             const ContentFrame& frame);

// Keeps a native window's life under a window manager within the window's own
// rules. JUCE 7.0.5 applies the constrainer only to its own resizer and on
// X writes size hints without the ratio (and rewrites them on its own), so
// this keeps the window's normal hints current and brings a size that arrives
// from outside back by the constrainer's rule. The window's always-on-top state
// follows the window manager's: a window made "above" from outside (its window
// menu, a pager) is always on top for the framework too.
class WindowManagerAdapter : private juce::ComponentListener, private juce::AsyncUpdater
{
  public:
    WindowManagerAdapter(juce::ResizableWindow& window,
                         juce::ComponentBoundsConstrainer& constrainer, const ContentFrame& frame);
    ~WindowManagerAdapter() override;

    // The frame the window manager will put around the window once it is mapped, asked
    // of it beforehand; none without a window manager that answers in time.
    std::optional<juce::BorderSize<int>> frameToCome();

    // Whether the window's size would be kept as it is when it came from outside: the
    // content within the limits, and the constrainer's answer to it off by no more than a
    // window manager's rounding.
    bool keepsSizeOf(juce::Rectangle<int> bounds) const;

    // The window's state as juce::ResizableWindow::getWindowStateAsString writes it. JUCE
    // 7.0.5 hands the window's constrainer to the peer there, and the peer then writes
    // hints of its own, without the place and the ratio, on every configure notice: before
    // the window manager has taken the window on, it would place the window itself. The
    // peer is let go of the constrainer again at once.
    juce::String windowState();

  private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged(juce::Component&) override;
    void componentVisibilityChanged(juce::Component&) override;
    void handleAsyncUpdate() override;

    void followPeer();
    void bringBackSize();
    void followReportedState();

    juce::ResizableWindow& window;
    juce::ComponentBoundsConstrainer& constrainer;
    const ContentFrame frame;
    juce::Rectangle<int> accepted;
    std::optional<juce::Rectangle<int>> lastCorrected;

    class HintsWriter;
    std::unique_ptr<HintsWriter> hints;

    // What the window manager reported is acted on once its connection has been read.
    struct Deferred : juce::AsyncUpdater
    {
        std::function<void()> run;
        void handleAsyncUpdate() override { run(); }
    };
    Deferred stateToFollow;

    JUCE_DECLARE_NON_COPYABLE(WindowManagerAdapter)
};
