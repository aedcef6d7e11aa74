#pragma once

// Runtime folders as a machine may have them: a private /run/user of the test's own, and
// folders in which their user can make nothing. All of it needs root.

#include <cerrno>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k71test
{
// This thread, and every process it starts from now on, in a mount namespace of its own
// with an empty /run/user (mode 0755) that nothing else sees. Empty, or why not.
inline std::string useOwnRunUser()
{
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/run/user", "tmpfs", 0, "mode=0755") != 0)
        return std::string("no mount namespace of its own here: ") + std::strerror(errno);
    return {};
}

// The ways a private folder is found that its user can write nothing in.
enum class Unwritable
{
    readOnly,
    outOfInodes,
    // Root writes there all the same: its user must be another.
    mode0500
};

inline const char* nameOf(Unwritable how)
{
    switch (how)
    {
    case Unwritable::readOnly:
        return "read-only";
    case Unwritable::outOfInodes:
        return "out of inodes";
    case Unwritable::mode0500:
        return "mode 0500";
    }
    return "?";
}

// Makes folder (missing before) a private folder of uid in which uid can make nothing;
// the mounts go with the caller's mount namespace. False, with errno, when it cannot.
inline bool makeUnwritableFolder(const std::string& folder, Unwritable how, uid_t uid, gid_t gid)
{
    if (mkdir(folder.c_str(), 0700) != 0 || chown(folder.c_str(), uid, gid) != 0)
        return false;
    const std::string owner =
        "mode=0700,uid=" + std::to_string(uid) + ",gid=" + std::to_string(gid);
    switch (how)
    {
    case Unwritable::readOnly:
        return mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, owner.c_str()) == 0;
    case Unwritable::outOfInodes: // the folder itself takes the one inode
        return mount("tmpfs", folder.c_str(), "tmpfs", 0, (owner + ",nr_inodes=1").c_str()) == 0;
    case Unwritable::mode0500:
        return chmod(folder.c_str(), 0500) == 0;
    }
    return false;
}

// A private folder of uid, made.
inline bool makePrivateFolder(const std::string& folder, uid_t uid, gid_t gid)
{
    return mkdir(folder.c_str(), 0700) == 0 && chown(folder.c_str(), uid, gid) == 0;
}
} // namespace k71test
