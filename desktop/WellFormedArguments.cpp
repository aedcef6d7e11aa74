/*
 * Replaces each byte that does not begin a well-formed UTF-8 sequence with U+FFFD, and points the
 * framework's argv at cleaned copies held in static storage.
 */
#include "desktop/WellFormedArguments.h"

#include <vector>

namespace juce
{
// The framework's own record of main's arguments, read by its command-line calls.
extern const char* const* juce_argv;
extern int juce_argc;
} // namespace juce

std::string asWellFormedUtf8(const std::string& bytes)
{
    const auto byteAt = [&bytes](std::size_t i) { return (unsigned char)bytes[i]; };
    std::string text;
    for (std::size_t i = 0; i < bytes.size();)
    {
        const unsigned char lead = byteAt(i);
        // The lead byte gives the sequence length; C0, C1 and F5 to FF begin no sequence, so they
        // count as 0.
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        // The second byte's range rules out overlong forms, surrogates and code points
        // beyond U+10FFFF.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        // ED allows only 80 to 9F next, so ED A0 80, which encodes a surrogate, is rejected.
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        bool wellFormed = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k)
            wellFormed = k == 1 ? byteAt(i + 1) >= low && byteAt(i + 1) <= high
                                : byteAt(i + k) >= 0x80 && byteAt(i + k) <= 0xBF;
        if (wellFormed)
            text.append(bytes, i, length);
        else
            text += "\xEF\xBF\xBD";
        // A bad sequence advances one byte only, so the bytes after it are judged again: E2 28 A1
        // gives U+FFFD, '(', U+FFFD.
        i += wellFormed ? length : 1;
    }
    return text;
}

void makeArgumentsWellFormed()
{
    static std::vector<std::string> texts;
    static std::vector<const char*> pointers;
    // A filled pointer list means an earlier call already ran, so a second call changes nothing.
    if (juce::juce_argv == nullptr || !pointers.empty())
        return;
    for (int i = 0; i < juce::juce_argc; ++i)
        texts.push_back(asWellFormedUtf8(juce::juce_argv[i] != nullptr ? juce::juce_argv[i] : ""));
    // Pointers are taken only after texts stops growing, because growth could move the strings
    // they point into.
    for (const auto& text : texts)
        pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
    juce::juce_argv = pointers.data();
}
