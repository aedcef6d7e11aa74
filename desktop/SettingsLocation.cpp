#include "desktop/SettingsLocation.h"

#include "desktop/WellFormedArguments.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// As many links as the system itself follows in one path.
constexpr int mostLinksFollowed = 40;
const std::string descriptorFolder = "/proc/self/fd/";

bool isUtf8(const std::string& bytes)
{
    return asWellFormedUtf8(bytes) == bytes;
}

// The folders reached through a descriptor, by descriptor, with their own paths.
std::mutex openFoldersLock;
std::map<int, std::string> openFolders;

bool isSameFolder(int fd, const std::string& path)
{
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The folder at path, opened once while it stays the same folder; none when it cannot be
// opened. A descriptor is never closed: a juce::File may still name a path through it.
std::optional<juce::File> folderThroughDescriptor(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(openFoldersLock);
    for (const auto& [fd, opened] : openFolders)
        if (opened == path && isSameFolder(fd, path))
            return juce::File(descriptorFolder + std::to_string(fd));
    const int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto reached = descriptorFolder + std::to_string(fd);
    // Without /proc there is no such path.
    if (access(reached.c_str(), F_OK) != 0)
    {
        close(fd);
        return std::nullopt;
    }
    openFolders[fd] = path;
    return juce::File(reached);
}

// A juce::File for an absolute path of any bytes; none when even its folder cannot be
// reached.
std::optional<juce::File> fileAt(const std::string& path)
{
    if (isUtf8(path))
        return juce::File(juce::String::fromUTF8(path.c_str()));
    const auto slash = path.rfind('/');
    const auto name = path.substr(slash + 1);
    if (!isUtf8(name))
        return std::nullopt;
    const auto folder = folderThroughDescriptor(slash == 0 ? "/" : path.substr(0, slash));
    if (!folder)
        return std::nullopt;
    return folder->getChildFile(juce::String::fromUTF8(name.c_str()));
}

std::string bytesOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// The home as the framework finds it (HOME, else the user's entry), as bytes.
std::string homeBytes()
{
    if (const char* home = std::getenv("HOME"))
        return home;
    if (const auto* entry = getpwuid(getuid()))
        return entry->pw_dir;
    return {};
}

// The path of the file the link at path points to, its folder as the system finds it;
// none when path is no link.
std::optional<std::string> pointedTo(const std::string& path)
{
    char target[PATH_MAX];
    const auto length = readlink(path.c_str(), target, sizeof(target));
    if (length <= 0 || (std::size_t)length == sizeof(target))
        return std::nullopt;
    std::string next(target, (std::size_t)length);
    if (next[0] != '/')
        next = path.substr(0, path.rfind('/') + 1) + next;
    auto slash = next.rfind('/');
    const auto name = next.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    // Each ".." from where the system finds it, past any linked folder.
    char resolved[PATH_MAX];
    if (realpath(slash == 0 ? "/" : next.substr(0, slash).c_str(), resolved) != nullptr)
        next = std::string(resolved) + (resolved[1] != '\0' ? "/" : "") + name;
    return next;
}
} // namespace

juce::File settingsFolder(const juce::String& name)
{
    const auto home = homeBytes();
    if (!isUtf8(home))
        if (const auto folder = folderThroughDescriptor(home))
            return folder->getChildFile(".config").getChildFile(name);
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(name);
}

juce::File linkedTarget(const juce::File& file)
{
    auto path = bytesOf(file);
    for (int followed = 0; followed <= mostLinksFollowed; ++followed)
    {
        const auto next = pointedTo(path);
        if (!next)
        {
            if (followed == 0)
                return file;
            return fileAt(path).value_or(file);
        }
        path = *next;
    }
    return file;
}

juce::String shownPath(const juce::File& file)
{
    const auto path = bytesOf(file);
    if (path.rfind(descriptorFolder, 0) == 0)
    {
        const auto end = path.find('/', descriptorFolder.size());
        const auto number = path.substr(descriptorFolder.size(), end - descriptorFolder.size());
        const std::lock_guard<std::mutex> lock(openFoldersLock);
        for (const auto& [fd, opened] : openFolders)
            if (number == std::to_string(fd))
                return juce::String::fromUTF8(
                    (asWellFormedUtf8(opened) + (end == std::string::npos ? "" : path.substr(end)))
                        .c_str());
    }
    return file.getFullPathName();
}

void nameFileInOptions(juce::PropertiesFile::Options& options, const juce::File& file)
{
    // JUCE 7.0.5 makes the file's path from the options alone: on Linux the folder, then
    // the application name with the suffix in place of its extension, or after a dot
    // when the suffix begins without one; a name without a dot cannot be given whole.
    // From the file's folder, the name "." and the suffix "/<folder name>/<file name>"
    // make "../<folder name>/<file name>", which is the file itself.
    auto named = options;
    const auto folder = file.getParentDirectory();
    named.folderName = folder.getFullPathName();
    named.applicationName = ".";
    named.filenameSuffix = "/" + folder.getFileName() + "/" + file.getFileName();
    if (named.getDefaultFile() == file)
        options = named;
}
