#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// Where the settings file is, reached byte for byte.
//
// A juce::File (JUCE 7.0.5) holds its path as text and gives it to the system
// as UTF-8, so it cannot name a path that is not UTF-8 (a home "café" in
// Latin-1): it would name other bytes, elsewhere. Such a folder is reached
// through a descriptor of it, kept open for the program's life, as
// "/proc/self/fd/<n>", a path every juce::File call can take.

// The folder of that name in the user's application data folder.
juce::File settingsFolder(const juce::String& name);

// The file that the symbolic links at file lead to, each relative target taken
// from its link's folder as the system takes it; file itself when it is no
// link, and when the links loop or lead where no juce::File can name.
juce::File linkedTarget(const juce::File& file);

// The path as the system has it, for what is said: a folder reached through a
// descriptor by its own path, each byte that is not UTF-8 as U+FFFD.
juce::String shownPath(const juce::File& file);

// Options that name the file, wherever it lies and whatever its name.
void nameFileInOptions(juce::PropertiesFile::Options& options, const juce::File& file);
