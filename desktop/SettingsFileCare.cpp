/*
 * Checks the settings file before the framework loads it, and reports saves that fail.
 * prepareSettingsFile deletes temporary files left by interrupted saves, renames aside a file that
 * is too large or is not a PROPERTIES document, and then checks that a file could be written at
 * that place; each finding goes to stderr through say. SettingsSaver listens to the user
 * PropertiesFile and restarts a timer of the framework's save delay on each change. It then saves
 * the file itself so that it can see the result, and reports a failure once until a save succeeds.
 */
#include "desktop/SettingsFileCare.h"

#include "desktop/SettingsLocation.h"

#include <cstdio>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
void say(const juce::String& text)
{
    std::fputs(("K71VT: " + text + "\n").toRawUTF8(), stderr);
    std::fflush(stderr);
}

enum class Readability
{
    readable,
    unreadable,
    tooLarge
};

// Judged as the framework's load would, bounded in what it reads; only the
// XML form is the panel's own.
Readability readabilityOf(const juce::File& file)
{
    // Size is checked before parsing, so an oversized file is never read in whole.
    if (file.getSize() > largestReadableSettingsFile)
        return Readability::tooLarge;
    const auto document = juce::parseXMLIfTagMatches(file, "PROPERTIES");
    if (document == nullptr)
        return Readability::unreadable;
    // A small file can still hold many entries, so a count above mostReadableSettingsEntries is
    // also taken as too large.
    return document->getNumChildElements() > mostReadableSettingsEntries ? Readability::tooLarge
                                                                         : Readability::readable;
}

bool isOwnRegularFile(const juce::File& file)
{
    struct stat info;
    // lstat does not follow links, so a link, or a file of another user whose name looks like a
    // leftover, is never deleted.
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

// What the framework's saves leave behind when the program dies mid-write:
// the file's name, "_temp", a hexadecimal number and the file's extension.
bool isLeftoverOfSave(const juce::File& candidate, const juce::File& settingsFile)
{
    const auto prefix = settingsFile.getFileNameWithoutExtension() + "_temp";
    const auto extension = settingsFile.getFileExtension();
    const auto name = candidate.getFileName();
    if (!name.startsWith(prefix) || !name.endsWith(extension))
        return false;
    const auto number = name.substring(prefix.length(), name.length() - extension.length());
    // For settings.xml the prefix is settings_temp and the extension .xml. So settings_temp3fa.xml
    // leaves 3fa and counts as a leftover, while settings_temp.xml leaves nothing and does not.
    return number.isNotEmpty() && number.containsOnly("0123456789abcdefABCDEF");
}

void removeLeftoversOfSaves(const juce::File& settingsFile)
{
    const auto folder = settingsFile.getParentDirectory();
    if (!folder.isDirectory())
        return;
    const auto pattern =
        settingsFile.getFileNameWithoutExtension() + "_temp*" + settingsFile.getFileExtension();
    // The wildcard only narrows the listing; each match is checked again by name and owner before
    // it is deleted.
    for (const auto& leftover : folder.findChildFiles(juce::File::findFiles, false, pattern))
        if (isLeftoverOfSave(leftover, settingsFile) && isOwnRegularFile(leftover))
            leftover.deleteFile();
}

// Renames the file to "<file>.<reason>-1", moving the ones kept before one
// number up and dropping the oldest; the new name, or none when the rename
// failed.
std::optional<juce::File> keepAside(const juce::File& settingsFile, const juce::String& reason)
{
    const auto keptAs = [&](int number) {
        return juce::File(settingsFile.getFullPathName() + "." + reason + "-" +
                          juce::String(number));
    };
    // With three kept, .reason-3 is deleted first, then 2 moves to 3 and 1 to 2, which frees
    // .reason-1 for the file.
    keptAs(keptAsideSettingsFiles).deleteFile();
    for (int number = keptAsideSettingsFiles - 1; number >= 1; --number)
        if (keptAs(number).existsAsFile())
            keptAs(number).moveFileTo(keptAs(number + 1));
    const auto newest = keptAs(1);
    if (!settingsFile.moveFileTo(newest))
        return std::nullopt;
    return newest;
}

void setAside(const juce::File& settingsFile, const juce::String& reason,
              const juce::String& finding)
{
    const auto aside = keepAside(settingsFile, reason);
    say("the settings file " + shownPath(settingsFile) + " " + finding +
        (aside ? "; it is kept as " + shownPath(*aside)
               : juce::String(" and could not be renamed aside")) +
        ", and the panel starts with factory settings");
}

// Why nothing can be saved at the file's place, or "" when it can.
juce::String whyUnwritable(const juce::File& settingsFile)
{
    if (settingsFile.isDirectory())
        return "is a folder";
    // The framework creates the missing folders below the nearest existing one.
    auto existing = settingsFile.getParentDirectory();
    // Climbs until a path exists or the root is reached, whose parent is itself. For
    // ~/.config/app/settings.xml with no app folder, it stops at ~/.config.
    while (!existing.exists() && existing != existing.getParentDirectory())
        existing = existing.getParentDirectory();
    if (!existing.isDirectory())
        return "lies below " + shownPath(existing) + ", which is not a folder";
    // Creating an entry needs both write and search permission on that folder.
    if (::access(existing.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return "lies in " + shownPath(existing) + ", which cannot be written";
    return {};
}
} // namespace

bool prepareSettingsFile(const juce::File& settingsFile)
{
    removeLeftoversOfSaves(settingsFile);

    if (settingsFile.existsAsFile())
    {
        const auto readability = readabilityOf(settingsFile);
        if (readability == Readability::tooLarge)
            setAside(settingsFile, "too-large", "holds far more than this program writes");
        else if (readability == Readability::unreadable)
            setAside(settingsFile, "unreadable", "cannot be read");
    }

    // Checked even after a file was set aside, since the next save still needs a writable place.
    const auto why = whyUnwritable(settingsFile);
    if (why.isEmpty())
        return true;
    say("settings cannot be saved: " + shownPath(settingsFile) + " " + why +
        "; the panel runs on, but its changes are not kept");
    return false;
}

SettingsSaver::~SettingsSaver()
{
    if (watched != nullptr)
        watched->removeChangeListener(this);
}

void SettingsSaver::watch(juce::ApplicationProperties& properties, bool alreadySaid)
{
    // A second call moves the listener to the new properties rather than leaving it on the old
    // ones as well.
    if (watched != nullptr)
        watched->removeChangeListener(this);
    watched = properties.getUserSettings();
    delayMs = properties.getStorageParameters().millisecondsBeforeSaving;
    failureSaid = alreadySaid;
    watched->addChangeListener(this);
}

bool SettingsSaver::saveNow()
{
    if (watched == nullptr)
        return true;
    // A direct save cancels the pending timed one, which would find nothing left to write.
    stopTimer();
    if (watched->saveIfNeeded())
    {
        // Success lets a later failure be reported again.
        failureSaid = false;
        return true;
    }
    if (!failureSaid)
    {
        const auto why = whyUnwritable(watched->getFile());
        say("the settings could not be saved: " + shownPath(watched->getFile()) +
            (why.isNotEmpty() ? " " + why : juce::String()) +
            "; the panel keeps them and tries again at its next save");
        failureSaid = true;
    }
    return false;
}

void SettingsSaver::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Restarted by each change, as the framework's own wait is; a framework
    // save that succeeded meanwhile leaves nothing to write.
    if (delayMs > 0)
        startTimer(delayMs);
    else if (delayMs == 0)
        saveNow();
}

void SettingsSaver::timerCallback()
{
    saveNow();
}
