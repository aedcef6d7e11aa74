// Puts the pictures together the way the panel shows them, for a look by eye:
//   k71_artpreview <images folder> <output folder>
// writes preview-off-WxH.png and preview-on-WxH.png at the design size and at
// the smallest, the first and the largest window size (the never-shown link
// key left out), keys-sheet.png (every key, 4x), the About window as it shows,
// and the routing pictures with their cut-outs marked.
#include "ArtCatalogue.h"
#include "PanelGeometry.h"
#include "PngFile.h"
#include "panel/ProgramName.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace
{
using namespace artgen::geometry;

// Converts the panel's placement at a frame of fw by fh into a juce rectangle, which gives the
// same bounds the panel uses for that control.
juce::Rectangle<int> placeIn(const panellayout::Placement& placement, float fw, float fh)
{
    const auto area = panellayout::placedIn(placement, fw, fh);
    return {area.x, area.y, area.width, area.height};
}

// nearbyint under the default rounding mode sends halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int nearest(double v)
{
    return (int)std::nearbyint(v);
}

std::map<int, juce::Image> loadImages(const juce::File& folder)
{
    std::map<int, juce::Image> images;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.png"))
    {
        const auto name = file.getFileName();
        // Only names with a two-digit number, a dash and more after it are kept, keyed by that
        // number. A later file with the same number replaces the earlier one, and a file that
        // fails to load is stored as a null image.
        if (name.length() > 3 && name[2] == '-')
            images[name.substring(0, 2).getIntValue()] = juce::ImageFileFormat::loadFrom(file);
    }
    return images;
}

void drawButtonImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds)
{
    // fitImage gives the integer rectangle the image button would draw into, and the transform
    // then maps the whole image exactly onto it.
    const auto fitted =
        fitImage({bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight()},
                 image.getWidth(), image.getHeight());
    const auto target = juce::Rectangle<int>(fitted.x, fitted.y, fitted.width, fitted.height);
    g.drawImageTransformed(image,
                           juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit(image.getBounds().toFloat(), target.toFloat()));
}

// A fader group, its dB range and the two levels to show, left fader first.
struct FaderPose
{
    const Box* group;
    double minDb, maxDb;
    double left, right;
};

void drawFaders(juce::Graphics& g, const juce::Image& thumbSource, const FaderPose& pose, double sx,
                double sy, bool linked)
{
    const auto& b = *pose.group;
    // Each position and size is scaled from design units by sx or sy and rounded on its own.
    const int gx = nearest(b.x * sx), gy = nearest(b.y * sy);
    const int faderH = nearest((faderTop + faderHeight) * sy - faderTop * sy);
    const int faderY = nearest(faderTop * sy);
    const int rightX = nearest(rightFaderX * sx);
    const int tw = nearest(thumbWidth * sx), th = nearest(thumbHeight * sy);
    // A copy: at 1:1 the rescale hands back the source's own pixels.
    auto thumb = thumbSource.rescaled(tw, th, juce::Graphics::highResamplingQuality).createCopy();
    // A linked thumb gets a thin red line across its middle row, drawn on the copy only.
    if (linked)
    {
        juce::Graphics tg(thumb);
        tg.setColour(juce::Colours::red);
        tg.drawLine(1.0f, th * 0.5f, tw - 1.0f, th * 0.5f, 0.5f);
    }
    // The track matches the fader's: the scaled thumb's integer radius is taken off at both ends.
    // At the design size th is 19 and radius 9, so trackLength is faderH less 18.
    const int radius = th / 2;
    const double trackStart = faderY + radius;
    const double trackLength = faderH - 2 * radius;
    for (int side = 0; side < 2; ++side)
    {
        const double level = side == 0 ? pose.left : pose.right;
        // maxDb is the top of the track: proportion 1 puts the thumb centre at trackStart and 0
        // puts it at the bottom. The top is cut to a whole pixel, so sliderPos 100.7 with radius 9
        // gives top 91.
        const double proportion = (level - pose.minDb) / (pose.maxDb - pose.minDb);
        const float sliderPos = (float)(trackStart + (1.0 - proportion) * trackLength);
        const int top = (int)(sliderPos - (float)radius);
        g.drawImageAt(thumb, gx + (side == 0 ? 0 : rightX), gy + top);
    }
}

juce::String levelText(double level)
{
    return juce::String(level, 1) + " dB";
}

juce::Image composePanel(std::map<int, juce::Image>& images, int W, int H, bool on)
{
    // The frame is cleared to black and the background is stretched over all of it. Every key
    // except the link key then goes into its placed bounds.
    juce::Image panel(juce::Image::RGB, W, H, true, juce::SoftwareImageType());
    juce::Graphics g(panel);
    g.drawImageAt(images[background.number].rescaled(W, H, juce::Graphics::highResamplingQuality),
                  0, 0);

    const float fw = (float)W, fh = (float)H;
    for (const auto& key : allButtons)
        if (key.imageOff != linkButton.imageOff) // never shown
            drawButtonImage(g, images[on ? key.imageOn : key.imageOff],
                            placeIn(key.placement, fw, fh));

    // These are the scale factors from design units to this frame; a 640 x 580 frame gives sx 1.6
    // and sy about 1.93.
    const double sx = W / panellayout::designWidth, sy = H / panellayout::designHeight;
    // The two states push different faders to the ends of their ranges. Off has input left at 12
    // dB (top) and output right at -55 dB (bottom). On has input left at -40 dB (bottom) and
    // output left at 0 dB (top).
    const FaderPose input{&inputGroup, inputMinDb, inputMaxDb, on ? -40.0 : 12.0, on ? -12.0 : 0.0};
    const FaderPose output{&outputGroup, outputMinDb, outputMaxDb, on ? 0.0 : -10.0,
                           on ? -30.0 : -55.0};
    const auto& thumb = images[(on ? thumbLinked : thumbNormal).number];
    drawFaders(g, thumb, input, sx, sy, on);
    drawFaders(g, thumb, output, sx, sy, on);

    // The value readouts, in black as the panel draws them.
    for (int i = 0; i < 2; ++i)
    {
        const auto bounds = placeIn(i == 0 ? place::levelLabelIn : place::levelLabelOut, fw, fh);
        // The font starts at 20 and shrinks one unit at a time until a wide sample readout fits
        // the label width, or until its height reaches 1.
        juce::Font font(20.0f);
        while (font.getHeight() > 1.0f &&
               font.getStringWidthFloat("-63.5 dB") > (float)bounds.getWidth())
            font.setHeight(font.getHeight() - 1.0f);
        g.setFont(font);
        g.setColour(juce::Colours::black);
        // Each readout shows the left fader level of its group, matching the poses above.
        const double level = i == 0 ? (on ? -40.0 : 12.0) : (on ? 0.0 : -10.0);
        g.drawFittedText(levelText(level), bounds.reduced(5, 1), juce::Justification::centredLeft,
                         1, 0.5f);
    }
    return panel;
}

juce::Image keysSheet(std::map<int, juce::Image>& images)
{
    // The sheet has two columns 90 pixels apart (off, on) and one 24-pixel row per key, all times
    // zoom. The thumbs take the row after the 13 keys, so 14 rows fill the sheet.
    constexpr int zoom = 4;
    juce::Image sheet(juce::Image::RGB, 2 * 90 * zoom, 14 * 24 * zoom, true,
                      juce::SoftwareImageType());
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xff2c3036));
    // Low quality resampling is nearest-neighbour, so each source pixel shows as a 4 by 4 block.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    int row = 0;
    for (const auto& place : allButtons)
    {
        for (int state = 0; state < 2; ++state)
        {
            const auto& image = images[state == 0 ? place.imageOff : place.imageOn];
            // The image is scaled first and then translated in sheet pixels, with an 8-pixel
            // margin; on images sit 360 pixels further right.
            g.drawImageTransformed(image, juce::AffineTransform::scale((float)zoom)
                                              .translated((float)(state * 90 * zoom + 8),
                                                          (float)(row * 24 * zoom + 8)));
        }
        ++row;
    }
    for (int state = 0; state < 2; ++state)
        g.drawImageTransformed(
            images[(state == 0 ? thumbNormal : thumbLinked).number],
            juce::AffineTransform::scale((float)zoom)
                .translated((float)(state * 90 * zoom + 8), (float)(row * 24 * zoom + 8)));
    return sheet;
}

// The About window as it shows: picture, close key, grey version text.
juce::Image aboutPreview(std::map<int, juce::Image>& images, bool closeHighlighted)
{
    // createCopy lets drawing on the picture leave the loaded image in the map unchanged.
    auto about = images[aboutPicture.number].createCopy();
    juce::Graphics g(about);
    // The close key is drawn unscaled at its window position.
    g.drawImageAt(images[(closeHighlighted ? aboutCloseHighlighted : aboutClose).number],
                  aboutCloseButton.x, aboutCloseButton.y);
    g.setColour(juce::Colours::grey);
    g.drawFittedText(
        juce::String(programname::application) + " v" + K71_VERSION,
        {aboutVersionText.x, aboutVersionText.y, aboutVersionText.width, aboutVersionText.height},
        juce::Justification::left, 1);
    return about;
}

// The routing picture with the rectangles the panel cuts out of it marked.
juce::Image routingCuts(std::map<int, juce::Image>& images, bool on)
{
    // This is a copy, so the outlines are not drawn into the loaded picture.
    auto routing = images[(on ? routingOn : routingOff).number].createCopy();
    juce::Graphics g(routing);
    g.setColour(juce::Colours::cyan);
    for (const auto& box :
         {routingToggleLeft, routingToggleRight, routingNode, routingWideLeft, routingWideRight})
        g.drawRect(box.x, box.y, box.width, box.height);
    return routing;
}

} // namespace

// Loads the pictures from the first folder, checks that they are all there, then writes every
// preview into the second. Exit 2 means a usage error, and 1 means a wrong picture count or a
// failed write.
int main(int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <images folder> <output folder>\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    auto images = loadImages(cwd.getChildFile(argv[1]));
    // Only the number of loaded pictures is compared with the catalogue; a mismatch stops the run
    // before anything is written.
    if (images.size() != artgen::artCatalogue().size())
    {
        std::fprintf(stderr, "expected %d images, found %d\n", (int)artgen::artCatalogue().size(),
                     (int)images.size());
        return 1;
    }
    const auto out = cwd.getChildFile(argv[2]);
    // The result of createDirectory is not checked; if the folder is missing, the writes fail
    // instead.
    out.createDirectory();
    bool ok = true;
    // Each write comes first in its && so a failed file does not skip the rest; ok only records
    // that something failed.
    for (const auto size : {juce::Point<int>(400, 300), juce::Point<int>(219, 198),
                            juce::Point<int>(320, 290), juce::Point<int>(640, 580)})
        for (const bool on : {false, true})
            ok =
                artgen::writePngFile(composePanel(images, size.x, size.y, on),
                                     out.getChildFile(juce::String("preview-") +
                                                      (on ? "on-" : "off-") + juce::String(size.x) +
                                                      "x" + juce::String(size.y) + ".png")) &&
                ok;
    ok = artgen::writePngFile(keysSheet(images), out.getChildFile("keys-sheet.png")) && ok;
    ok = artgen::writePngFile(aboutPreview(images, false), out.getChildFile("about.png")) && ok;
    ok = artgen::writePngFile(aboutPreview(images, true),
                              out.getChildFile("about-close-highlighted.png")) &&
         ok;
    ok = artgen::writePngFile(routingCuts(images, false),
                              out.getChildFile("routing-off-cuts.png")) &&
         ok;
    ok = artgen::writePngFile(routingCuts(images, true), out.getChildFile("routing-on-cuts.png")) &&
         ok;
    if (!ok)
        std::fprintf(stderr, "could not write every preview\n");
    return ok ? 0 : 1;
}
