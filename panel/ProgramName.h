#pragma once

#include <juce_core/juce_core.h>

// The name the program goes by (its lock, its endpoints, its lines on stderr) and
// the title of its main window, which carries the project's version (K71_VERSION,
// from CMakeLists.txt). The tests find the window by this title.
namespace programname
{
constexpr const char* application = "K71VT";

inline juce::String mainWindowTitle()
{
    return juce::String(application) + " v" + K71_VERSION;
}
} // namespace programname
