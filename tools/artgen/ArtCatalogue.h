#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace artgen
{
// One embedded picture: its number, file name, pixel size and painter.
struct ArtEntry
{
    int number;
    juce::String fileName;
    int width;
    int height;
    std::function<juce::Image()> paint;
};

// Every embedded picture.
const std::vector<ArtEntry>& artCatalogue();
} // namespace artgen
