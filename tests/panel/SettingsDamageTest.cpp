// A damaged, oversized or unwritable settings file, and the leftovers of
// interrupted saves, as the panel meets them when it starts; saves that fail
// while it runs; a settings file that is a link, and a home whose path is not
// UTF-8.
#include "PanelFixture.h"
#include "StandardErrorCapture.h"

#include "desktop/SettingsFileCare.h"
#include "panel/SettingsKeys.h"
#include "support/ScopedEnvironment.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace k71test;
using testing::HasSubstr;

namespace
{
// Produces count entries in all, MON set on and count minus 1 filler keys; entries(1001) is one
// entry over the 1000 that are read.
std::string entries(int count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                      "  <VALUE name=\"MON\" val=\"true\"/>\n";
    for (int index = 1; index < count; ++index)
        xml += "  <VALUE name=\"KEY" + std::to_string(index) + "\" val=\"x\"/>\n";
    return xml + "</PROPERTIES>\n";
}

// A readable file of exactly that many bytes: MON on, and one long value to fill it.
std::string fileOfBytes(std::size_t bytes)
{
    const std::string head =
        "<PROPERTIES><VALUE name=\"MON\" val=\"true\"/><VALUE name=\"BIG\" val=\"";
    const std::string tail = "\"/></PROPERTIES>";
    // The filler is as long as the total minus head and tail, so the result is exactly that many
    // bytes; the total must be at least the head and tail together.
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock data;
    // The block starts empty, so a file that cannot be loaded yields an empty string.
    file.loadFileAsData(data);
    return std::string(static_cast<const char*>(data.getData()), data.getSize());
}

void write(const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // An empty string leaves an existing zero-length file, made by deleting and creating it,
    // rather than going through replaceWithData.
    if (bytes.empty())
    {
        ASSERT_TRUE(file.deleteFile() && file.create());
    }
    else
    {
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
    }
}

juce::File keptAside(const juce::String& reason, int number)
{
    // Kept files sit beside the settings file as its path plus "." + reason + "-" + number, such
    // as ".unreadable-1".
    return juce::File(settingsFile().getFullPathName() + "." + reason + "-" + juce::String(number));
}

int lineCount(const std::string& text)
{
    return (int)std::count(text.begin(), text.end(), '\n');
}

class SettingsDamage : public PanelInWindow
{
  protected:
    void TearDown() override
    {
        // The restarted panel is destroyed before the base TearDown closes the window and resets
        // the simulation.
        restarted.reset();
        PanelInWindow::TearDown();
    }

    // Starts the panel again over the settings folder as the test left it;
    // what it said on stderr meanwhile.
    std::string restartPanel()
    {
        // The fixture's panel goes first, so only one MainComponent holds the settings at a time,
        // and stderr is captured only while the new panel is constructed.
        deletePanel();
        restarted.reset();
        testing::internal::CaptureStderr();
        restarted = std::make_unique<MainComponent>();
        return testing::internal::GetCapturedStderr();
    }

    juce::PropertiesFile& restartedSettings()
    {
        return *restarted->appProperties.getUserSettings();
    }

    std::unique_ptr<MainComponent> restarted;
};

struct Damage
{
    const char* name;
    std::string bytes;
    const char* keptAs; // the reason in the kept file's name
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

// Each damage names the reason expected in its kept file's name. Garbage gives its length so that
// the embedded NUL and the bytes after it are kept.
const Damage damages[] = {
    {"Truncated",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"MON\" val=\"tr",
     "unreadable"},
    {"TruncatedAfterAnEntry", "<PROPERTIES>\n  <VALUE name=\"MON\" val=\"true\"/>\n", "unreadable"},
    {"Garbage", std::string("\x01\x7f\xff\xfe garbage <<<\0>>>", 20), "unreadable"},
    {"WrongRoot", "<SETTINGS><VALUE name=\"MON\" val=\"true\"/></SETTINGS>", "unreadable"},
    {"Empty", "", "unreadable"},
    // One entry or one byte beyond what is read: 1000 entries, 1 MiB.
    {"TooManyEntries", entries(1001), "too-large"},
    {"TooManyBytes", fileOfBytes(1024 * 1024 + 1), "too-large"},
};
} // namespace

class SettingsDamageCases : public SettingsDamage, public testing::WithParamInterface<Damage>
{
};

TEST_P(SettingsDamageCases, IsKeptAsideBeforeANewFileIsWrittenAndSaidOnce)
{
    const auto& damage = GetParam();
    write(settingsFile(), damage.bytes);

    const auto said = restartPanel();

    // Exactly one line is said, and it names the first kept file.
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_THAT(said, HasSubstr(keptAside(damage.keptAs, 1).getFullPathName().toStdString()));
    EXPECT_EQ(restartedSettings().getAllProperties().size(), 0);
    EXPECT_EQ(restartedSettings().getValue(settingskeys::monitoring, "false"), "false");
    // The damaged file has been moved aside, and no new file exists until a value is stored.
    EXPECT_FALSE(settingsFile().exists());

    restartedSettings().setValue(settingskeys::monitoring, "true");
    // Destroying the panel saves the value just set, so a fresh file is written at the old path.
    restarted.reset();
    const auto stored = juce::parseXML(settingsFile());
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->getChildByAttribute("name", "MON"), nullptr);
    EXPECT_EQ(stored->getChildByAttribute("name", "MON")->getStringAttribute("val"), "true");
    // The kept file holds the damaged bytes unchanged.
    EXPECT_TRUE(bytesOf(keptAside(damage.keptAs, 1)) == damage.bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsDamageCases, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info)
                         { return std::string(info.param.name); });

TEST_F(SettingsDamage, ReadableFilesStayAndLoadInSilence)
{
    // Three readable cases: an unknown key, exactly 1000 entries and exactly 1 MiB. Each loads
    // without output, is left byte for byte, and is the only entry in the folder, so nothing is
    // kept aside.
    for (const auto& bytes :
         {std::string("<PROPERTIES><VALUE name=\"MON\" val=\"true\"/>"
                      "<VALUE name=\"KEY_OF_A_NEWER_VERSION\" val=\"kept\"/></PROPERTIES>"),
          entries(1000), fileOfBytes(1024 * 1024)})
    {
        write(settingsFile(), bytes);
        EXPECT_EQ(restartPanel(), "");
        EXPECT_EQ(restartedSettings().getValue(settingskeys::monitoring), "true");
        EXPECT_EQ(bytesOf(settingsFile()), bytes);
        EXPECT_EQ(settingsFile().getParentDirectory().getNumberOfChildFiles(
                      juce::File::findFilesAndDirectories),
                  1);
    }
}

// Three of each kind: after five damaged starts, the newest three, newest first.
TEST_F(SettingsDamage, OnlyTheNewestThreeDamagedFilesOfEachKindAreKept)
{
    // Each start writes different bytes, so the kept files can be told apart; the too-large ones
    // are 1 MiB plus the start number.
    const std::pair<const char*, std::function<std::string(int start)>> kinds[] = {
        {"unreadable", [](int start) { return "damaged " + std::to_string(start); }},
        {"too-large", [](int start) { return fileOfBytes(1024 * 1024 + (std::size_t)start); }},
    };
    for (const auto& [reason, damaged] : kinds)
    {
        SCOPED_TRACE(reason);
        for (int start = 1; start <= 5; ++start)
        {
            write(settingsFile(), damaged(start));
            restartPanel();
        }
        for (int number = 1; number <= 3; ++number)
            EXPECT_TRUE(bytesOf(keptAside(reason, number)) == damaged(6 - number)) << number;
        EXPECT_FALSE(keptAside(reason, 4).exists());
    }
}

TEST_F(SettingsDamage, LeftoversOfInterruptedSavesAreRemovedAndNothingElse)
{
    const auto folder = settingsFile().getParentDirectory();
    write(settingsFile(), entries(2));
    const auto outside = folder.getSiblingFile("outside.settings");
    write(outside, "not ours to remove");

    struct Entry
    {
        juce::String name;
        enum Kind
        {
            file,
            folder,
            link,
            foreignFile
        } kind;
        bool removed;
    };
    // Named as the framework names its temporary file when it saves this one.
    const auto ours = [](const char* rest)
    { return settingsFile().getFileNameWithoutExtension() + rest; };
    // As the rows state, only regular files of this user, named with the settings stem, "_temp", a
    // run of hex digits and ".settings", are removed. No digits, non-hex text, an added extension,
    // another stem, a folder, a link or a file of another owner all stay.
    const Entry table[] = {
        {ours("_temp1a2b3c4d.settings"), Entry::file, true},
        {ours("_tempDEADBEEF.settings"), Entry::file, true},
        {ours("_temp0.settings"), Entry::file, true},
        {ours("_temp.settings"), Entry::file, false},
        {ours("_tempnotanumber.settings"), Entry::file, false},
        {ours("_temp12.settings.bak"), Entry::file, false},
        {"Other_temp12.settings", Entry::file, false},
        {ours("_temp99.settings"), Entry::folder, false},
        {ours("_temp77.settings"), Entry::link, false},
        {ours("_temp55.settings"), Entry::foreignFile, false},
    };
    // Without root the chown cannot run, so the foreign row would be an ordinary file of this user
    // and is skipped when checking.
    const bool asRoot = ::geteuid() == 0;
    for (const auto& entry : table)
    {
        const auto path = folder.getChildFile(entry.name);
        if (entry.kind == Entry::folder)
        {
            ASSERT_TRUE(path.createDirectory());
        }
        else if (entry.kind == Entry::link)
        {
            ASSERT_TRUE(outside.createSymbolicLink(path, false));
        }
        else
        {
            write(path, "partial");
        }
        // Only root can hand a file to another user.
        if (entry.kind == Entry::foreignFile && asRoot)
        {
            // Gives the file another owner and group, so it is not this user's.
            ASSERT_EQ(::chown(path.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        }
    }

    EXPECT_EQ(restartPanel(), "");

    for (const auto& entry : table)
    {
        if (entry.kind == Entry::foreignFile && !asRoot)
            continue;
        const auto path = folder.getChildFile(entry.name);
        // exists follows a link to its target, so isSymbolicLink is needed to count the link
        // itself.
        EXPECT_NE(path.exists() || path.isSymbolicLink(), entry.removed) << entry.name;
    }
    // The link's target outside the folder is untouched.
    EXPECT_EQ(bytesOf(outside), "not ours to remove");
    // The real settings file survives the clean-up.
    EXPECT_EQ(bytesOf(settingsFile()), entries(2));
}

TEST_F(SettingsDamage, AnUnwritableLocationIsSaidOnceAndThePanelRunsOn)
{
    const auto folder = settingsFile().getParentDirectory();
    struct Place
    {
        const char* name;
        std::function<void()> make;
        const char* said;
        // For root the read-only case writes fine, so nothing is expected on stderr.
        bool sayable; // root writes into read-only folders
    };
    const Place places[] = {
        {"the file is a folder", [] { ASSERT_TRUE(settingsFile().createDirectory()); },
         "is a folder", true},
        {"its folder is a file", [&] { write(folder, "a file"); }, "which is not a folder", true},
        {"its folder is read-only",
         [&]
         {
             write(settingsFile(), entries(2));
             ASSERT_TRUE(folder.setReadOnly(true));
         },
         "which cannot be written", ::geteuid() != 0},
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.name);
        // Each place starts from nothing: read-only is lifted first so that the folder, or a file
        // at its path, can be removed.
        folder.setReadOnly(false);
        folder.deleteRecursively();
        folder.deleteFile();
        place.make();

        const auto said = restartPanel();
        if (place.sayable)
        {
            EXPECT_EQ(lineCount(said), 1) << said;
            EXPECT_THAT(said, HasSubstr("settings cannot be saved"));
            EXPECT_THAT(said, HasSubstr(place.said));
        }
        else
        {
            EXPECT_EQ(said, "");
        }
        restartedSettings().setValue(settingskeys::monitoring, "true");
        // The panel keeps values in memory even when none can be saved.
        EXPECT_EQ(restartedSettings().getValue(settingskeys::monitoring), "true");
        // Its saves fail as foretold, unsaid once more.
        StandardErrorCapture quit;
        // Quitting saves again; that failure was already said at start, so stderr stays empty.
        restarted.reset();
        EXPECT_EQ(quit.text().toStdString(), "");
    }
    folder.setReadOnly(false);
}

namespace
{
// A way the settings folder stops taking files while the panel runs.
struct Blocking
{
    const char* name;
    // Returns why this blocking cannot be made for this user, or "" when it can; a non-empty
    // reason skips the test.
    std::function<std::string()> impossibleBecause; // for this user; "" when possible
    std::function<void(const juce::File& folder)> block;
    std::function<void(const juce::File& folder)> unblock;
};

void PrintTo(const Blocking& blocking, std::ostream* out)
{
    *out << blocking.name;
}

juce::File asideOf(const juce::File& folder)
{
    return folder.getSiblingFile(folder.getFileName() + ".aside");
}

const Blocking blockings[] = {
    {"AFileInPlaceOfTheFolder", [] { return std::string(); },
     [](const juce::File& folder)
     {
         // The real folder is moved aside and a file takes its path; unblock removes that file and
         // moves the folder back.
         ASSERT_TRUE(folder.moveFileTo(asideOf(folder)));
         write(folder, "not a folder");
     },
     [](const juce::File& folder)
     {
         ASSERT_TRUE(folder.deleteFile());
         ASSERT_TRUE(asideOf(folder).moveFileTo(folder));
     }},
    {"AReadOnlyFolder",
     [] { return std::string(::geteuid() == 0 ? "root writes into read-only folders" : ""); },
     [](const juce::File& folder) { ASSERT_TRUE(folder.setReadOnly(true)); },
     [](const juce::File& folder) { ASSERT_TRUE(folder.setReadOnly(false)); }},
    // Read-only for root too: a bind mount seen only by this (the message)
    // thread, in a mount namespace of its own that shares nothing back.
    {"AReadOnlyBindMount",
     []
     {
         // Gives the calling thread its own mount namespace and makes every mount in it private,
         // so the bind mount below is not seen outside; if either step fails, the reason is
         // returned and the test skipped.
         if (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
             return "no private mount namespace here: " + std::string(std::strerror(errno));
         return std::string();
     },
     [](const juce::File& folder)
     {
         const auto path = folder.getFullPathName().toStdString();
         // Binds the folder onto itself, then remounts that bind read-only; unmounting restores
         // the writable folder.
         ASSERT_EQ(::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr), 0);
         ASSERT_EQ(
             ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
     },
     [](const juce::File& folder)
     { ASSERT_EQ(::umount2(folder.getFullPathName().toRawUTF8(), 0), 0); }},
};

int linesContaining(const juce::String& text, const juce::String& part)
{
    int count = 0;
    // Counts lines rather than occurrences, so a path said twice on one line counts once.
    for (const auto& line : juce::StringArray::fromLines(text))
        count += line.contains(part) ? 1 : 0;
    return count;
}
} // namespace

class SettingsSaveFailures : public SettingsDamage, public testing::WithParamInterface<Blocking>
{
};

TEST_P(SettingsSaveFailures, AreSaidOnceKeepTheValuesAndTheOldFileTillTheFolderIsBack)
{
    const auto& blocking = GetParam();
    if (const auto why = blocking.impossibleBecause(); !why.empty())
        GTEST_SKIP() << why;
    const auto folder = settingsFile().getParentDirectory();
    const auto path = settingsFile().getFullPathName();
    const std::string old = "<PROPERTIES><VALUE name=\"MON\" val=\"false\"/></PROPERTIES>";
    write(settingsFile(), old);
    restartPanel();
    auto& settings = restartedSettings();
    auto& saver = restarted->settingsSaver;
    StandardErrorCapture said;
    // If an ASSERT ends the test early, this guard undoes the blocking on the way out; the flag
    // tracks whether the folder is blocked so that unblock runs only once.
    struct Unblock
    {
        ~Unblock()
        {
            if (blocked)
                blocking.unblock(folder);
        }
        const Blocking& blocking;
        const juce::File& folder;
        bool blocked = false;
    } unblock{blocking, folder};

    blocking.block(folder);
    unblock.blocked = true;
    // The save that follows a change, then two more.
    settings.setValue(settingskeys::monitoring, "true");
    // The change starts the automatic save; waits up to 20 s for its failure to name the path.
    ASSERT_TRUE(pumpUntil([&] { return said.textSoFar().contains(path); }, 20000));
    settings.setValue(settingskeys::consumerFormat, "true");
    // Direct saves fail as well and return false, yet add no line: the check below still finds
    // one.
    EXPECT_FALSE(saver.saveNow());
    EXPECT_FALSE(saver.saveNow());

    EXPECT_EQ(settings.getValue(settingskeys::monitoring), "true");
    EXPECT_EQ(settings.getValue(settingskeys::consumerFormat), "true");
    blocking.unblock(folder);
    unblock.blocked = false;
    // Failed saves leave the old file exactly as it was.
    EXPECT_EQ(bytesOf(settingsFile()), old);
    EXPECT_EQ(linesContaining(said.textSoFar(), path), 1) << said.textSoFar();

    // Once the folder is back, a save succeeds and stores both values set while it was blocked.
    EXPECT_TRUE(saver.saveNow());
    const auto saved = bytesOf(settingsFile());
    const auto stored = juce::parseXML(juce::String(saved));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getChildByAttribute("name", "MON")->getStringAttribute("val"), "true");
    EXPECT_EQ(stored->getChildByAttribute("name", "PRO_CON")->getStringAttribute("val"), "true");

    // After that success, the failing save at quit is said again.
    blocking.block(folder);
    // After a success the next failure is said again, so the quit's failed save brings the count
    // to two.
    unblock.blocked = true;
    settings.setValue(settingskeys::copyPermitted, "true");
    // Destroying the panel makes the final save, which fails into the blocked folder.
    restarted.reset();
    blocking.unblock(folder);
    unblock.blocked = false;
    EXPECT_EQ(bytesOf(settingsFile()), saved);
    EXPECT_EQ(linesContaining(said.text(), path), 2);
}

INSTANTIATE_TEST_SUITE_P(Folders, SettingsSaveFailures, testing::ValuesIn(blockings),
                         [](const testing::TestParamInfo<Blocking>& info)
                         { return std::string(info.param.name); });

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

void link(const std::string& target, const juce::File& at)
{
    ASSERT_TRUE(at.getParentDirectory().createDirectory());
    ASSERT_EQ(::symlink(target.c_str(), at.getFullPathName().toRawUTF8()), 0) << target;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // in is false only when the file could not be opened, which gives "<no file>".
    return in ? bytes.str() : "<no file>";
}

std::string linkText(const juce::File& at)
{
    char text[4096];
    const auto length = ::readlink(at.getFullPathName().toRawUTF8(), text, sizeof(text));
    // readlink does not terminate the text, so only length bytes are used.
    return length < 0 ? "<no link>" : std::string(text, (std::size_t)length);
}

std::string value(const std::string& xml, const char* key)
{
    const auto stored = juce::parseXML(juce::String::fromUTF8(xml.c_str()));
    if (stored == nullptr)
        return "<unreadable>";
    const auto* entry = stored->getChildByAttribute("name", key);
    // Distinguishes a file that cannot be parsed from one that lacks the key.
    return entry != nullptr ? entry->getStringAttribute("val").toStdString() : "<missing>";
}

// The names in a folder that a save leaves when it is cut off, or does not clean up.
std::vector<std::string> leftovers(const juce::File& folder)
{
    std::vector<std::string> names;
    // Only files, not subfolders, whose names contain "_temp" count.
    for (const auto& entry : folder.findChildFiles(juce::File::findFiles, false, "*_temp*"))
        names.push_back(entry.getFileName().toStdString());
    return names;
}

const std::string storedMonitoringOn =
    "<PROPERTIES><VALUE name=\"MON\" val=\"true\"/></PROPERTIES>";

// A settings file that is a symbolic link, as dotfile managers make them.
struct LinkedSettings
{
    const char* name;
    // Makes the settings file a link; the file it leads to.
    std::function<juce::File()> make;
    // False when the test must not write the target first: it does not exist yet, or holds damaged
    // bytes.
    bool targetExists = true;
    // Empty when nothing should be said at start.
    const char* said = ""; // part of the one line said at start, if any
};

void PrintTo(const LinkedSettings& linked, std::ostream* out)
{
    *out << linked.name;
}

const LinkedSettings linkedSettings[] = {
    {"AbsoluteTarget",
     []
     {
         const auto target = home().getChildFile("dotfiles/K71 VT.settings");
         link(target.getFullPathName().toStdString(), settingsFile());
         return target;
     }},
    {"RelativeTargetWithoutADot",
     []
     {
         // A relative target resolves from the link's own folder ".config/K71 VT", so two levels
         // up is home.
         link("../../dotfiles/k71vt", settingsFile());
         return home().getChildFile("dotfiles/k71vt");
     }},
    {"ChainOfTwo",
     []
     {
         link(home().getChildFile("links/middle").getFullPathName().toStdString(), settingsFile());
         // The middle link's relative target resolves from the links folder.
         link("../dotfiles/chained.xml", home().getChildFile("links/middle"));
         return home().getChildFile("dotfiles/chained.xml");
     }},
    // Its ".." from where the link really lies, not from the path that led there.
    {"InALinkedFolder",
     []
     {
         // The settings folder is itself a link to deep/config/K71 VT, so the two ".." steps climb
         // from there and reach deep/dotfiles/k71vt.
         const auto folder = settingsFile().getParentDirectory();
         const auto real = home().getChildFile("deep/config/K71 VT");
         EXPECT_TRUE(real.createDirectory());
         link(real.getFullPathName().toStdString(), folder);
         link("../../dotfiles/k71vt", settingsFile());
         return home().getChildFile("deep/dotfiles/k71vt");
     }},
    {"TargetNotMadeYet",
     []
     {
         const auto target = home().getChildFile("dotfiles/fresh.settings");
         link(target.getFullPathName().toStdString(), settingsFile());
         return target;
     },
     false},
    {"DamagedTarget",
     []
     {
         // The target holds damaged bytes, so the start says it cannot be read and the values
         // begin empty.
         const auto target = home().getChildFile("dotfiles/K71 VT.settings");
         write(target, "damaged");
         link(target.getFullPathName().toStdString(), settingsFile());
         return target;
     },
     false, "cannot be read"},
};
} // namespace

class LinkedSettingsFile : public SettingsDamage, public testing::WithParamInterface<LinkedSettings>
{
  protected:
    void TearDown() override
    {
        // The base TearDown runs first, so no panel saves into the folders that are then removed;
        // deleteFile removes the settings folder when it is a link.
        SettingsDamage::TearDown();
        for (const char* made : {"dotfiles", "links", "deep"})
            home().getChildFile(made).deleteRecursively();
        settingsFile().getParentDirectory().deleteFile();
    }
};

TEST_P(LinkedSettingsFile, StaysALinkAndItsTargetIsReplacedWhole)
{
    const auto& linked = GetParam();
    // The panel is closed and the folder removed, so the links are made over nothing.
    deletePanel();
    settingsFile().getParentDirectory().deleteRecursively();
    const auto target = linked.make();
    if (linked.targetExists)
        write(target, storedMonitoringOn);
    // The link's text is recorded, so a save that replaced the link itself would show.
    const auto linkedAs = linkText(settingsFile());

    const auto said = restartPanel();
    // One line is expected only when a message is given; HasSubstr of "" matches anything.
    EXPECT_EQ(lineCount(said), linked.said[0] != '\0' ? 1 : 0) << said;
    EXPECT_THAT(said, HasSubstr(linked.said));
    EXPECT_EQ(restartedSettings().getValue(settingskeys::monitoring),
              linked.targetExists ? "true" : "");
    restartedSettings().setValue(settingskeys::consumerFormat, "true");
    EXPECT_TRUE(restarted->settingsSaver.saveNow());

    EXPECT_EQ(linkText(settingsFile()), linkedAs);
    struct stat info;
    // lstat does not follow links, so the target must be a regular file and not a link.
    ASSERT_EQ(::lstat(target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(value(bytesOf(target), "PRO_CON"), "true");
    EXPECT_EQ(value(bytesOf(target), "MON"), linked.targetExists ? "true" : "<missing>");
    // A save that finished leaves no temporary file beside the target or the link.
    EXPECT_EQ(leftovers(target.getParentDirectory()), std::vector<std::string>{});
    EXPECT_EQ(leftovers(settingsFile().getParentDirectory()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedSettingsFile, testing::ValuesIn(linkedSettings),
                         [](const testing::TestParamInfo<LinkedSettings>& info)
                         { return std::string(info.param.name); });

// A Latin-1 "café": not UTF-8, which a juce::File cannot hold.
TEST_F(SettingsDamage, AHomeWhosePathIsNotUtf8IsUsedByteForByte)
{
    const auto plainHome = home().getFullPathName().toStdString();
    // Appends the byte E9 to the home path, so the folder name is not valid UTF-8.
    const std::string latin1Home = plainHome + "/caf\xE9";
    ASSERT_EQ(::mkdir(latin1Home.c_str(), 0700) == 0 || errno == EEXIST, true);
    // HOME points at that folder only while this object lives.
    const ScopedEnvironment atCafe("HOME", latin1Home);
    const std::string settingsAt = latin1Home + "/.config/K71 VT/K71 VT.settings";

    EXPECT_EQ(restartPanel(), "");
    restartedSettings().setValue(settingskeys::monitoring, "true");
    EXPECT_TRUE(restarted->settingsSaver.saveNow());
    EXPECT_EQ(value(readBytes(settingsAt), "MON"), "true");
    EXPECT_EQ(restartPanel(), "");
    EXPECT_EQ(restartedSettings().getValue(settingskeys::monitoring), "true");

    // Named as the system has it, the byte that is not UTF-8 shown as U+FFFD.
    restarted.reset();
    // A juce::File cannot name this path, so the shell removes it.
    ASSERT_EQ(std::system(("rm -rf '" + latin1Home + "/.config'").c_str()), 0);
    // A file at .config stops the settings folder from being made, which makes the start say so.
    std::ofstream(latin1Home + "/.config") << "a file";
    // The byte that is not UTF-8 appears in the message as U+FFFD, encoded in UTF-8.
    const std::string shown = plainHome + "/caf\xEF\xBF\xBD/.config";
    EXPECT_EQ(restartPanel(), "K71VT: settings cannot be saved: " + shown +
                                  "/K71 VT/K71 VT.settings lies below " + shown +
                                  ", which is not a folder; the panel runs on, but its "
                                  "changes are not kept\n");
    restarted.reset();
    // Removes the whole Latin-1 home, which no juce::File can reach.
    ASSERT_EQ(std::system(("rm -rf '" + latin1Home + "'").c_str()), 0);
}
