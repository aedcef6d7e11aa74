/*
 * Lists every picture the art generator makes, one entry for each panel number, with its file
 * name, size and a closure that paints it. Keys get one entry for the off state and one for the on
 * state. Both states share the place's size, but each takes its own number. The list is a
 * function-local static, built on the first call and returned by reference after that.
 */
#include "ArtCatalogue.h"

#include "Painters.h"

namespace artgen
{
namespace
{
using namespace geometry;

// File names pad the number to two digits, e.g. number 7 with role "about-picture" gives
// "07-about-picture.png".
ArtEntry picture(const Picture& picture, const char* role, std::function<juce::Image()> paint)
{
    return {picture.number, juce::String(picture.number).paddedLeft('0', 2) + "-" + role + ".png",
            picture.width, picture.height, std::move(paint)};
}

// A key's off or on picture, numbered and sized as the panel shows it.
ArtEntry key(const ButtonPlace& place, bool on, const char* role, const char* text, KeyLight light)
{
    // The lambda copies shown, text and light, so it can still paint after this call has returned.
    // Text is a string literal in every call shown.
    const Picture shown{on ? place.imageOn : place.imageOff, place.imageWidth, place.imageHeight};
    return picture(shown, role,
                   [=] { return paintButtonImage(shown.width, shown.height, text, light); });
}
} // namespace

const std::vector<ArtEntry>& artCatalogue()
{
    using L = KeyLight;
    // Every key's off state is unlit. The on states light LINK violet, MON green, MUTE red and all
    // others amber.
    static const std::vector<ArtEntry> entries = {
        key(rate32, false, "rate-32k-off", "32k", L::off),
        key(rate32, true, "rate-32k-on", "32k", L::amber),
        key(rate44, false, "rate-44k-off", "44.1k", L::off),
        key(rate44, true, "rate-44k-on", "44.1k", L::amber),
        key(rate48, false, "rate-48k-off", "48k", L::off),
        key(rate48, true, "rate-48k-on", "48k", L::amber),
        picture(aboutPicture, "about-picture", [] { return paintAboutPicture(); }),
        picture(aboutClose, "about-close", [] { return paintAboutClose(false); }),
        picture(aboutCloseHighlighted, "about-close-hover", [] { return paintAboutClose(true); }),
        key(sourceAnalog, false, "source-analog-off", "ANALOG", L::off),
        key(sourceAnalog, true, "source-analog-on", "ANALOG", L::amber),
        key(formatCon, false, "format-con-off", "CON", L::off),
        key(formatCon, true, "format-con-on", "CON", L::amber),
        key(copyCopy, false, "copy-copy-off", "COPY", L::off),
        key(copyCopy, true, "copy-copy-on", "COPY", L::amber),
        key(sourceDigital, false, "source-digital-off", "DIGITAL", L::off),
        key(sourceDigital, true, "source-digital-on", "DIGITAL", L::amber),
        picture(routingOff, "routing-off", [] { return paintRoutingMatrix(false); }),
        picture(routingOn, "routing-on", [] { return paintRoutingMatrix(true); }),
        key(linkButton, false, "link-off", "LINK", L::off),
        key(linkButton, true, "link-on", "LINK", L::violet),
        picture(background, "panel-background", [] { return paintPanelBackground(); }),
        key(monitoring, false, "monitor-off", "MON", L::off),
        key(monitoring, true, "monitor-on", "MON", L::green),
        key(muteIn, false, "mute-off", "MUTE", L::off),
        key(muteIn, true, "mute-on", "MUTE", L::red),
        key(copyNone, false, "copy-nocopy-off", "NO COPY", L::off),
        key(copyNone, true, "copy-nocopy-on", "NO COPY", L::amber),
        picture(thumbNormal, "thumb-normal", [] { return paintThumb(false); }),
        picture(thumbLinked, "thumb-linked", [] { return paintThumb(true); }),
        key(formatPro, false, "format-pro-off", "PRO", L::off),
        key(formatPro, true, "format-pro-on", "PRO", L::amber),
    };
    return entries;
}
} // namespace artgen
