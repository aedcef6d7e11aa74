/*
 * Writes a juce image to a PNG file through libpng, and reads the output folder argument for the
 * tools. writePngFile opens the file and sets up the libpng write structures behind a setjmp error
 * point. It then writes an 8-bit RGB or RGBA header chosen by the image's alpha channel, converts
 * and writes each row in turn, and ends the file. outputFolderArgument takes exactly one argument,
 * resolves it against the working directory and creates that folder.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace artgen
{
namespace
{
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
} // namespace

bool writePngFile(const juce::Image& image, const juce::File& file)
{
    // The closer calls fclose when out leaves scope, so the file is closed on every return,
    // including the one after libpng jumps back into setjmp.
    std::unique_ptr<std::FILE, FileCloser> out(
        std::fopen(file.getFullPathName().toRawUTF8(), "wb"));
    if (out == nullptr)
        return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp to this setjmp; the same branch handles a failed create,
    // and destroys whatever structures were made.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_init_io(png, out.get());

    const int width = image.getWidth();
    const int height = image.getHeight();
    const bool alpha = image.hasAlphaChannel();
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // Unfiltered rows, packed hard: the panel decodes these at every start,
    // and undoing row filters would be most of that work.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);

    // Straight (not premultiplied) colour, as the framework's own writer
    // stores it.
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    std::vector<png_byte> row((size_t)width * (alpha ? 4 : 3));
    for (int y = 0; y < height; ++y)
    {
        png_byte* dst = row.data();
        for (int x = 0; x < width; ++x)
        {
            const juce::uint8* src = pixels.getPixelPointer(x, y);
            if (alpha)
            {
                // The pixel is copied before it is unpremultiplied, so the source image is left
                // untouched; its bytes go out in R, G, B, A order.
                juce::PixelARGB p(*(const juce::PixelARGB*)src);
                p.unpremultiply();
                *dst++ = p.getRed();
                *dst++ = p.getGreen();
                *dst++ = p.getBlue();
                *dst++ = p.getAlpha();
            }
            else
            {
                const auto& p = *(const juce::PixelRGB*)src;
                *dst++ = p.getRed();
                *dst++ = p.getGreen();
                *dst++ = p.getBlue();
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The flush result decides success, because the file is closed only afterwards, by the closer.
    return std::fflush(out.get()) == 0;
}
std::optional<juce::File> outputFolderArgument(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return std::nullopt;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    // createDirectory also succeeds when the folder already exists, so a rerun writes into the
    // same folder.
    if (!folder.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return std::nullopt;
    }
    return folder;
}
} // namespace artgen
