#include "ipc/InstanceHandOver.h"
#include "ipc/InstanceLock.h"
#include "ipc/LocalSocket.h"

#include "RawClient.h"

#include "support/ChildProcess.h"
#include "support/MessageLoop.h"
#include "support/RuntimeFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <future>
#include <iostream>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
const juce::String appName = "HandOverTestApp";

struct Received
{
    juce::StringArray commandLines;
    bool allOnMessageThread = true;

    std::function<void(const juce::String&)> callback()
    {
        return [this](const juce::String& text)
        {
            allOnMessageThread &= juce::MessageManager::existsAndIsCurrentThread();
            commandLines.add(text);
        };
    }
};

// Runs work on another thread while the message loop keeps serving the endpoint.
template <typename Work> auto whileServing(Work work)
{
    auto result = std::async(std::launch::async, work);
    k71test::pumpUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000);
    return result.get();
}

// Sends bytes exactly as given and returns what came back before the server closed.
std::string exchangeRaw(const std::string& path, const std::string& bytes)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(fd);
        return "<no connection>";
    }
    return k71test::sendAndReadToTheEnd(fd, bytes);
}

std::string endpoint()
{
    return ipc::localsocket::endpointPath(appName.toStdString(), "instance");
}

// The request line of a command line of that many bytes, each given in hex.
std::string handOverLineOf(std::size_t bytes, const std::string& hexByte)
{
    std::string line = "commandline ";
    for (std::size_t i = 0; i < bytes; ++i)
        line += hexByte;
    return line;
}

TEST(InstanceHandOver, DeliversWholeCommandLinesInOrderOnTheMessageThread)
{
    Received received;
    ipc::InstanceHandOverListener listener(appName, received.callback());
    ASSERT_TRUE(listener.isListening());

    const juce::StringArray sent = {"/DEFAULT", "", "\"two words\" /defaults2", "line\nbreak",
                                    juce::String::fromUTF8("gr\xc3\xbc\xc3\x9f")};
    for (const auto& commandLine : sent)
        EXPECT_EQ(
            whileServing([&] { return ipc::handOverToRunningInstance(appName, commandLine); }),
            ipc::HandOver::taken)
            << commandLine;

    ASSERT_TRUE(k71test::pumpUntil([&] { return received.commandLines.size() == sent.size(); }));
    EXPECT_EQ(received.commandLines, sent);
    EXPECT_TRUE(received.allOnMessageThread);
}

TEST(InstanceHandOver, DropsMalformedAndOversizedInputAndKeepsServing)
{
    Received received;
    ipc::InstanceHandOverListener listener(appName, received.callback());
    ASSERT_TRUE(listener.isListening());
    const std::string path = endpoint();

    const std::string tooLong = handOverLineOf(32769, "61"); // one byte beyond the limit
    // Lines the endpoint cannot read at all are dropped; a line that is no hand-over is
    // refused with the reason, so that the launch that sent it need not try again.
    const std::vector<std::pair<std::string, std::string>> malformed = {
        {"commandline 2f44\n\n", ""},                            // more than one line
        {"commandline 2f44", ""},                                // no end of line
        {std::string("comm\0andline\n", 13), ""},                // NUL in the line
        {tooLong + "\n", ""},                                    // beyond the line limit
        {std::string(300000, 'x'), ""},                          // endless line
        {"commandline 2f4\n", "refused: not hex\n"},             // half a byte
        {"commandline 2F44\n", "refused: not hex\n"},            // upper-case digits
        {"commandline zz\n", "refused: not hex\n"},              // not hex
        {"commandline ff\n", "refused: not UTF-8\n"},            // not UTF-8
        {"commandline 2f0044\n", "refused: holds a NUL byte\n"}, // NUL inside
        {"rm -rf ~\n", "refused: not a command line\n"},         // not a hand-over at all
    };
    for (const auto& [input, reply] : malformed)
        EXPECT_EQ(whileServing([&] { return exchangeRaw(path, input); }), reply)
            << input.substr(0, 40);

    EXPECT_TRUE(whileServing([&] { return exchangeRaw(path, "commandline 2f44\n"); }) == "ok\n");
    ASSERT_TRUE(k71test::pumpUntil([&] { return received.commandLines.size() == 1; }));
    EXPECT_EQ(received.commandLines[0], "/D");
    k71test::pumpFor(50);
    EXPECT_EQ(received.commandLines.size(), 1);
}

// 32768 bytes of command line come through; a line one byte longer is not read at all,
// and its reading alone says it is too long.
TEST(InstanceHandOver, TakesACommandLineOf32768BytesAndNoLonger)
{
    Received received;
    ipc::InstanceHandOverListener listener(appName, received.callback());
    ASSERT_TRUE(listener.isListening());
    const std::string path = endpoint();

    EXPECT_EQ(whileServing([&] { return exchangeRaw(path, handOverLineOf(32768, "61") + "\n"); }),
              "ok\n");
    EXPECT_EQ(whileServing([&] { return exchangeRaw(path, handOverLineOf(32769, "61") + "\n"); }),
              "");
    ASSERT_TRUE(k71test::pumpUntil([&] { return received.commandLines.size() == 1; }));
    EXPECT_EQ(received.commandLines[0], juce::String(std::string(32768, 'a')));

    std::string why;
    EXPECT_EQ(ipc::decodeHandOver(handOverLineOf(32768, "62")),
              juce::String(std::string(32768, 'b')));
    EXPECT_FALSE(ipc::decodeHandOver(handOverLineOf(32769, "62"), &why).has_value());
    EXPECT_EQ(why, "too long");
}

// A request may take 2 s to come whole: a silent connection is kept that long, then
// dropped.
TEST(InstanceHandOver, DropsAConnectionThatStaysSilent)
{
    Received received;
    ipc::InstanceHandOverListener listener(appName, received.callback());
    const std::string path = endpoint();

    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const auto connected = juce::Time::getMillisecondCounter();

    char byte;
    const auto closedByServer = [&] { return recv(fd, &byte, 1, MSG_DONTWAIT) == 0; };
    EXPECT_FALSE(k71test::pumpUntil(closedByServer, 1500));
    const int waited = (int)(juce::Time::getMillisecondCounter() - connected);
    EXPECT_TRUE(k71test::pumpUntil(closedByServer, std::max(0, 2000 + 1500 - waited)));
    close(fd);
}

TEST(InstanceHandOver, StaleEndpointDoesNotStopTheNextStartButALiveOneIsKept)
{
    const std::string path = endpoint();
    {
        // What a crashed instance leaves behind: a socket file nobody listens on.
        const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        unlink(path.c_str());
        ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        close(stale);
    }

    Received received;
    ipc::InstanceHandOverListener listener(appName, received.callback());
    ASSERT_TRUE(listener.isListening());

    Received other;
    ipc::InstanceHandOverListener second(appName, other.callback());
    EXPECT_FALSE(second.isListening());

    EXPECT_EQ(whileServing([] { return ipc::handOverToRunningInstance(appName, "x"); }),
              ipc::HandOver::taken);
    ASSERT_TRUE(k71test::pumpUntil([&] { return received.commandLines.size() == 1; }));
    EXPECT_TRUE(other.commandLines.isEmpty());
}

TEST(InstanceHandOver, NoRunningInstanceMeansNoHandOver)
{
    EXPECT_EQ(ipc::handOverToRunningInstance(appName, "/DEFAULT", 100),
              ipc::HandOver::nobodyListens);
}

// Quitting stops the hand-overs first: what was taken still arrives, and a later launch
// finds nobody, so that it starts once this instance has gone instead of being dropped.
TEST(InstanceHandOver, StoppedItTakesNoMoreButDeliversWhatItTook)
{
    Received received;
    ipc::InstanceHandOverListener listener(appName, received.callback());
    ASSERT_TRUE(listener.isListening());
    // The endpoint answers on its own thread; the command line waits in the message queue.
    EXPECT_EQ(ipc::handOverToRunningInstance(appName, "taken"), ipc::HandOver::taken);
    listener.stopTakingLaunches();
    EXPECT_FALSE(listener.isListening());
    EXPECT_EQ(ipc::handOverToRunningInstance(appName, "later", 300), ipc::HandOver::nobodyListens);
    ASSERT_TRUE(k71test::pumpUntil([&] { return received.commandLines.size() == 1; }));
    EXPECT_EQ(received.commandLines[0], "taken");
}

// A message loop that is ending takes no more messages: a command line that cannot be
// posted to it is not answered "ok", so the launch tries again and starts once this
// instance has gone. The loop's end is the whole process's: in a child of its own.
TEST(InstanceHandOver, ACommandLineThatCannotBePostedIsNotTaken)
{
    k71test::inChildProcess(
        []
        {
            Received received;
            ipc::InstanceHandOverListener listener(appName, received.callback());
            if (!listener.isListening())
                return 1;
            juce::MessageManager::getInstance()->stopDispatchLoop();
            const auto handOver = ipc::handOverToRunningInstance(appName, "/DEFAULT", 2000);
            return handOver == ipc::HandOver::taken      ? 2
                   : handOver != ipc::HandOver::notTaken ? 3
                                                         : 0;
        });
}

// What retrying cannot change is said as a refusal, with its reason.
TEST(InstanceHandOver, RefusalsSayWhy)
{
    Received received;
    ipc::InstanceHandOverListener listener(appName, received.callback());
    ASSERT_TRUE(listener.isListening());
    std::string why;
    const juce::String longest(std::string(32768, 'a'));
    EXPECT_EQ(whileServing([&] { return ipc::handOverToRunningInstance(appName, longest); }),
              ipc::HandOver::taken);
    EXPECT_EQ(ipc::handOverToRunningInstance(appName, longest + "a", 3000, &why),
              ipc::HandOver::refused);
    EXPECT_EQ(why, "the command line is too long: 32769 bytes, at most 32768");

    // A running instance that refuses: its reason reaches the launch, as text.
    ipc::LocalRequestServer refusing("k71-test-refuse", "refusing",
                                     ipc::localsocket::endpointPath("RefusingApp", "instance"),
                                     1 << 20,
                                     [](const std::string&) -> std::optional<std::string>
                                     { return std::string("refused: not \x1b[31mtoday\n"); });
    ASSERT_TRUE(refusing.isListening());
    EXPECT_EQ(ipc::handOverToRunningInstance("RefusingApp", "x", 3000, &why),
              ipc::HandOver::refused);
    EXPECT_EQ(why, "it refused the command line: not [31mtoday");
}

class EndpointFolder : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            savedRuntime = runtime;
    }
    void TearDown() override
    {
        if (savedRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }

    static mode_t modeOf(const std::string& path)
    {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
    }

    const std::string home = std::getenv("HOME");
    std::string savedRuntime;
};

TEST_F(EndpointFolder, UsesAPrivateRuntimeFolderElseAPrivateFolderInTheHome)
{
    const std::string runtime = home + "/private-runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(ipc::localsocket::endpointFolder("App"), runtime);

    const std::string fallback = home + "/.App-run";
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(ipc::localsocket::endpointFolder("App"), fallback);
    EXPECT_EQ(modeOf(fallback) & 0777, 0700u);

    const std::string open = home + "/open-runtime";
    mkdir(open.c_str(), 0700);
    chmod(open.c_str(), 0777);
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    EXPECT_EQ(ipc::localsocket::endpointFolder("App"), fallback);

    // A home folder someone widened is narrowed again before use.
    chmod(fallback.c_str(), 0777);
    EXPECT_EQ(ipc::localsocket::endpointFolder("App"), fallback);
    EXPECT_EQ(modeOf(fallback) & 0777, 0700u);
}

// Private means no permission at all for group and others: each bit alone makes a runtime
// folder unusable, and is taken off the folder in the home again.
TEST_F(EndpointFolder, EachPermissionBitOfGroupOrOthersMakesAFolderNotPrivate)
{
    unsetenv("XDG_RUNTIME_DIR");
    const std::string whenUnset = ipc::localsocket::endpointFolder("App");
    ASSERT_FALSE(whenUnset.empty());
    const bool inTheHome = whenUnset == home + "/.App-run";
    const std::string runtime = home + "/bit-runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_EQ(ipc::localsocket::endpointFolder("App"), runtime);

    for (const mode_t mode : {0740, 0720, 0710, 0704, 0702, 0701})
    {
        SCOPED_TRACE(std::to_string(mode >> 6) + std::to_string((mode >> 3) & 7) +
                     std::to_string(mode & 7));
        ASSERT_EQ(chmod(runtime.c_str(), mode), 0);
        if (inTheHome)
        {
            ASSERT_EQ(chmod(whenUnset.c_str(), mode), 0);
        }
        EXPECT_EQ(ipc::localsocket::endpointFolder("App"), whenUnset);
        EXPECT_EQ(modeOf(runtime) & 0777, mode); // not ours to narrow
        if (inTheHome)
        {
            EXPECT_EQ(modeOf(whenUnset) & 0777, 0700u);
        }
    }
}

TEST_F(EndpointFolder, EndpointIsReachableByThisUserOnly)
{
    Received received;
    ipc::InstanceHandOverListener listener(appName, received.callback());
    ASSERT_TRUE(listener.isListening());
    const mode_t mode = modeOf(endpoint());
    EXPECT_TRUE(S_ISSOCK(mode));
    EXPECT_EQ(mode & 077, 0u);
    EXPECT_EQ(modeOf(ipc::localsocket::endpointFolder(appName.toStdString())) & 077, 0u);
}
} // namespace

namespace
{
TEST_F(EndpointFolder, UnusableRuntimeFoldersFallBackAsWhenUnset)
{
    unsetenv("XDG_RUNTIME_DIR");
    const std::string whenUnset = ipc::localsocket::endpointFolder("App");
    ASSERT_FALSE(whenUnset.empty());

    const std::string open = home + "/open-runtime";
    mkdir(open.c_str(), 0777);
    chmod(open.c_str(), 0777);
    const std::string file = home + "/file-runtime";
    close(creat(file.c_str(), 0600));
    const std::string privateFolder = home + "/private-runtime";
    mkdir(privateFolder.c_str(), 0700);
    const std::string link = home + "/link-runtime";
    symlink(privateFolder.c_str(), link.c_str());
    // Deep enough that "<folder>/App.instance" no longer fits a socket address.
    std::string deep = home;
    while (deep.size() < 100)
    {
        deep += "/deep";
        mkdir(deep.c_str(), 0700);
    }

    for (const std::string& runtime :
         {open, file, link, deep, std::string("relative"), std::string()})
    {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        EXPECT_EQ(ipc::localsocket::endpointFolder("App"), whenUnset) << runtime;
    }
}

class InstanceLockFile : public testing::Test
{
  protected:
    void SetUp() override { unlink(ipc::InstanceLock("LockTestApp").path().c_str()); }
    using State = ipc::InstanceLock::State;
};

TEST_F(InstanceLockFile, OneHolderPerUserBesideTheEndpointsAndGoneWithItsProcess)
{
    std::optional<ipc::InstanceLock> first("LockTestApp");
    ASSERT_EQ(first->state(), State::held) << first->problem();
    EXPECT_EQ(first->path(), ipc::localsocket::endpointFolder("LockTestApp") + "/LockTestApp.lock");

    ipc::InstanceLock second("LockTestApp");
    EXPECT_EQ(second.state(), State::heldElsewhere);
    first.reset();
    EXPECT_EQ(second.tryToTake(), State::held);
}

TEST_F(InstanceLockFile, AKilledHolderLeavesNoLock)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0)
    {
        ipc::InstanceLock lock("LockTestApp");
        const char held = lock.state() == State::held ? 'y' : 'n';
        [[maybe_unused]] const auto written = write(ready[1], &held, 1);
        for (;;)
            pause();
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(ipc::InstanceLock("LockTestApp").state(), State::heldElsewhere);

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ipc::InstanceLock next("LockTestApp");
    EXPECT_EQ(next.state(), State::held);
    struct stat info;
    EXPECT_EQ(stat(next.path().c_str(), &info), 0); // the file stayed; only its lock went
}

// Whatever stands in place of the lock file, nothing is taken through it, and the lock
// says what it found.
TEST_F(InstanceLockFile, AnEntryThatIsNotThisUsersLockFileBlocksIt)
{
    const std::string path = ipc::InstanceLock("LockTestApp").path();
    const std::string target = std::string(std::getenv("HOME")) + "/elsewhere.lock";
    struct Case
    {
        const char* name;
        std::function<bool()> make;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"folder", [&] { return mkdir(path.c_str(), 0700) == 0; }, " is a folder"},
        {"named pipe", [&] { return mkfifo(path.c_str(), 0600) == 0; }, " is a named pipe"},
        {"link", [&] { return symlink(target.c_str(), path.c_str()) == 0; }, " is a symbolic link"},
        {"file of another user",
         [&] {
             return close(creat(path.c_str(), 0600)) == 0 && chown(path.c_str(), 65534, 65534) == 0;
         },
         " is a file of another user"},
    };
    for (const auto& c : cases)
    {
        unlink(path.c_str());
        rmdir(path.c_str());
        if (std::string(c.name) == "file of another user" && geteuid() != 0)
        {
            std::cout << "skipped: a file of another user needs root to make\n";
            continue;
        }
        ASSERT_TRUE(c.make()) << c.name << ": " << std::strerror(errno);
        ipc::InstanceLock lock("LockTestApp");
        EXPECT_EQ(lock.state(), State::blocked) << c.name;
        EXPECT_EQ(lock.problem(), path + c.said + ", not this user's lock file") << c.name;
        EXPECT_EQ(lock.tryToTake(), State::blocked) << c.name;
    }
    struct stat info;
    EXPECT_NE(stat(target.c_str(), &info), 0); // the link was not followed
    unlink(path.c_str());
}

// What work returns, run in a child process: mounts and a change of user stay there.
std::string fromChildProcess(const std::function<std::string()>& work)
{
    int out[2];
    if (pipe(out) != 0)
        return "<no pipe>";
    const pid_t child = fork();
    if (child == 0)
    {
        close(out[0]);
        const std::string text = work();
        [[maybe_unused]] const auto written = write(out[1], text.data(), text.size());
        _exit(0);
    }
    close(out[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read(out[0], chunk, sizeof(chunk))) > 0;)
        text.append(chunk, (std::size_t)n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "<the child failed>";
}

bool becomeUser(uid_t uid, gid_t gid)
{
    return uid == geteuid() || (setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0);
}

const char* nameOf(ipc::InstanceLock::State state)
{
    using State = ipc::InstanceLock::State;
    return state == State::held            ? "held"
           : state == State::heldElsewhere ? "held elsewhere"
           : state == State::blocked       ? "blocked"
                                           : "unavailable";
}

// A private folder in which nothing can be made is passed over for the next of the
// order, as an unusable one is; only with none left is there no folder, and no lock.
TEST(EndpointFolderUnwritable, GivesWayToTheNextPrivateFolderOfTheOrder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: read-only and full folders are mounts, a private /run/user "
                        "a mount namespace, and a folder of mode 0500 another user";
    using k71test::Unwritable;
    for (const auto how : {Unwritable::readOnly, Unwritable::outOfInodes, Unwritable::mode0500})
        for (int unwritable = 1; unwritable <= 3; ++unwritable)
        {
            // Root may write in a folder of mode 0500: nobody may not.
            const uid_t uid = how == Unwritable::mode0500 ? 65534 : geteuid();
            const gid_t gid = how == Unwritable::mode0500 ? 65534 : getegid();
            const std::string runtime = "/run/user/" + std::to_string(uid);
            const std::string home = "/run/user/home";
            const std::string expected = unwritable == 1   ? runtime + " held"
                                         : unwritable == 2 ? home + "/.App-run held"
                                                           : " unavailable";
            const auto found = fromChildProcess(
                [&]() -> std::string
                {
                    if (const auto problem = k71test::useOwnRunUser(); !problem.empty())
                        return problem;
                    const std::string order[] = {"/run/user/xdg", runtime, home};
                    for (int i = 0; i < 3; ++i)
                        if (!(i < unwritable
                                  ? k71test::makeUnwritableFolder(order[i], how, uid, gid)
                                  : k71test::makePrivateFolder(order[i], uid, gid)))
                            return order[i] + ": " + std::strerror(errno);
                    setenv("XDG_RUNTIME_DIR", order[0].c_str(), 1);
                    setenv("HOME", home.c_str(), 1);
                    if (!becomeUser(uid, gid))
                        return std::string("no change of user: ") + std::strerror(errno);
                    const auto folder = ipc::localsocket::endpointFolder("App");
                    return folder + " " + nameOf(ipc::InstanceLock("App").state());
                });
            EXPECT_EQ(found, expected)
                << k71test::nameOf(how) << ", " << unwritable << " of the folders of the order";
        }
}

// A running program's endpoint stays where it was made when nothing more can be made in
// its folder; a later launch still finds it there.
TEST(EndpointFolderUnwritable, ALaterLaunchFindsTheEndpointMadeBeforeItsFolderBecameSo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: the folder is made read-only by a mount";
    const auto found = fromChildProcess(
        []() -> std::string
        {
            const std::string runtime = "/run/user/runtime", home = "/run/user/home";
            if (const auto problem = k71test::useOwnRunUser(); !problem.empty())
                return problem;
            if (mkdir(runtime.c_str(), 0700) != 0 ||
                mount("tmpfs", runtime.c_str(), "tmpfs", 0, "mode=0700") != 0 ||
                mkdir(home.c_str(), 0700) != 0)
                return std::string("no folders: ") + std::strerror(errno);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("HOME", home.c_str(), 1);

            // A running instance, stopped: its endpoint takes a connection and never answers.
            std::string why;
            const int stopped = ipc::localsocket::listenAt(endpoint(), why);
            if (stopped < 0)
                return "no endpoint: " + why;
            if (mount(nullptr, runtime.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return std::string("not made read-only: ") + std::strerror(errno);
            const auto folderNow = ipc::localsocket::endpointFolder(appName.toStdString());
            const auto handOver = ipc::handOverToRunningInstance(appName, "x", 300);
            int connections = 0;
            for (int fd; (fd = accept(stopped, nullptr, nullptr)) >= 0; ++connections)
                close(fd);
            return folderNow + (handOver == ipc::HandOver::unanswered ? " sent to it " : " not ") +
                   std::to_string(connections) + " time(s)";
        });
    EXPECT_EQ(found, "/run/user/home/.HandOverTestApp-run sent to it 1 time(s)");
}

// The lock, the endpoints and the home's folder for them are the owner's to read and write
// whatever the umask: a umask that clears the owner's bits must not lock the user out of
// the running panel. Each is made afresh under the umask, in a process of its own.
TEST(EndpointModes, WhateverTheUmaskTheOwnerReadsAndWrites)
{
    // The home's folder is made only where no runtime folder is in the way: root has a
    // /run/user of its own.
    const bool homeFolderToo = geteuid() == 0;
    for (const mode_t mask : {0022, 0222, 0277, 0777})
    {
        const auto modes = fromChildProcess(
            [mask, homeFolderToo]() -> std::string
            {
                const std::string home = std::getenv("HOME");
                const std::string runtime = home + "/umask-runtime";
                const auto modeOf = [](const std::string& path)
                {
                    struct stat info;
                    char text[8] = "none";
                    if (lstat(path.c_str(), &info) == 0)
                        std::snprintf(text, sizeof(text), "%04o", info.st_mode & 07777);
                    return std::string(text);
                };
                for (const char* entry : {"/App.lock", "/App.x"})
                    unlink((runtime + entry).c_str());
                rmdir(runtime.c_str());
                rmdir((home + "/.App-run").c_str());
                mkdir(runtime.c_str(), 0700);
                setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

                umask(mask);
                std::string why;
                const int endpoint =
                    ipc::localsocket::listenAt(ipc::localsocket::endpointPath("App", "x"), why);
                const ipc::InstanceLock lock("App");
                std::string said =
                    "endpoint " + modeOf(runtime + "/App.x") + ", lock " + modeOf(lock.path());
                close(endpoint);
                if (homeFolderToo)
                {
                    if (const auto problem = k71test::useOwnRunUser(); !problem.empty())
                        return problem;
                    unsetenv("XDG_RUNTIME_DIR");
                    const std::string folder = ipc::localsocket::endpointFolder("App");
                    said += ", folder " + (folder == home + "/.App-run" ? modeOf(folder) : folder);
                }
                return said + ", umask " + (umask(0) == mask ? "left alone" : "changed");
            });
        EXPECT_EQ(modes, std::string("endpoint 0600, lock 0600") +
                             (homeFolderToo ? ", folder 0700" : "") + ", umask left alone")
            << "umask " << std::oct << mask;
    }
}
} // namespace
