// Later launches of the real program: what they hand over, what ends them at once, and
// what they wait for; a stopped panel; and the single-instance rule with odd entries in
// place of the lock, or none.
#include "PanelSession.h"

#include "ipc/InstanceLock.h"
#include "ipc/LocalRequestServer.h"
#include "ipc/LocalSocket.h"
#include "panel/ProgramName.h"
#include "support/GoldenReports.h"
#include "support/MessageLoop.h"
#include "support/RuntimeFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const std::string title = programname::mainWindowTitle().toStdString();
// A launch that spins until its time is up uses about 3 s of CPU; one that waits with
// pauses or ends at once, a small part of it. A sanitizer's runtime makes the launch's own
// start cost about ten times as much: 0.2 s on an idle machine, up to 1 s under load.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double cpuBoundSeconds = 2.0;
#else
constexpr double cpuBoundSeconds = 1.0;
#endif

std::string homeFile(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(name)
        .getFullPathName()
        .toStdString();
}

struct Outcome
{
    std::optional<int> status;
    std::string stderrText;
    double cpuSeconds = 0;
};

// Runs a later launch to its end; meanwhile, once the launch rests after its first try,
// does meanwhile.
Outcome launch(const std::vector<std::string>& arguments,
               const std::function<void()>& meanwhile = nullptr)
{
    const std::string errors = homeFile("launch.err");
    e2e::ProgramProcess later(e2e::Launch{arguments, {}, false, errors});
    if (meanwhile)
    {
        EXPECT_TRUE(k71test::pumpUntil([&] { return later.pausing(); }, 3000))
            << "the launch never paused between tries";
        meanwhile();
    }
    Outcome outcome;
    outcome.status = later.waitForExit(15000);
    outcome.stderrText = juce::File(errors).loadFileAsString().toStdString();
    outcome.cpuSeconds = later.cpuSeconds();
    return outcome;
}

class LaterLaunch : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(e2e::sim("--timeout 300 status").rfind("plugged ", 0), 0u)
            << "a K71VT panel that this test did not start answers";
        e2e::prepareDisplay();
        e2e::settingsFile().deleteFile();
    }

    // The real panel, once its window is up and its channel answers.
    void startPanel()
    {
        panel = std::make_unique<e2e::ProgramProcess>();
        ASSERT_TRUE(k71test::pumpUntil([] { return e2e::findWindow(title) != 0; }, 30000));
        ASSERT_TRUE(
            k71test::pumpUntil([] { return e2e::sim("status").rfind("plugged ", 0) == 0; }, 30000));
    }

    std::unique_ptr<e2e::ProgramProcess> panel;
};

// What the running instance does with a launch, played by the test: it holds the lock
// and answers on its endpoint with reply, or has no endpoint when there is none.
// Counts the requests it had.
std::unique_ptr<ipc::LocalRequestServer> standInEndpoint(const std::string& reply,
                                                         std::atomic<int>& requests)
{
    return std::make_unique<ipc::LocalRequestServer>(
        "k71-test-stand", "stand-in", ipc::localsocket::endpointPath("K71VT", "instance"), 1 << 20,
        [reply, &requests](const std::string&) -> std::optional<std::string>
        {
            ++requests;
            return reply;
        });
}

// A running instance that lets every request go unanswered until answerAfterMs have
// passed since the first one came, and then takes each.
std::unique_ptr<ipc::LocalRequestServer> slowStandInEndpoint(int answerAfterMs,
                                                             std::atomic<int>& requests)
{
    auto first = std::make_shared<std::optional<juce::uint32>>();
    return std::make_unique<ipc::LocalRequestServer>(
        "k71-test-stand", "stand-in", ipc::localsocket::endpointPath("K71VT", "instance"), 1 << 20,
        [first, answerAfterMs, &requests](const std::string&) -> std::optional<std::string>
        {
            ++requests;
            const auto now = juce::Time::getMillisecondCounter();
            if (!first->has_value())
                *first = now;
            if ((int)(now - **first) < answerAfterMs)
                return std::nullopt;
            return std::string("ok\n");
        });
}

struct LaunchCase
{
    const char* name;
    std::vector<std::string> arguments;
    // The real panel runs; otherwise the test holds the lock and plays the endpoint.
    bool realPanel;
    std::optional<std::string> reply;
    // The endpoint comes only after the launch has started, as when the panel starts.
    bool endpointLater;
    int status;
    std::string stderrText;
    // How many requests the stand-in endpoint may have had: one for an answer that
    // counts, a few for one retried with pauses.
    int fewestRequests = 0, mostRequests = 0;
    // The stand-in answers only this long after the first request (with reply "ok\n").
    std::optional<int> answerAfterMs = std::nullopt;
};

std::ostream& operator<<(std::ostream& out, const LaunchCase& c)
{
    return out << c.name;
}

class LaterLaunchCases : public LaterLaunch, public testing::WithParamInterface<LaunchCase>
{
};

TEST_P(LaterLaunchCases, EndsAsItMustWithoutSpinning)
{
    const auto& c = GetParam();
    std::unique_ptr<ipc::InstanceLock> lock;
    std::unique_ptr<ipc::LocalRequestServer> endpoint;
    std::atomic<int> requests{0};
    if (c.realPanel)
        startPanel();
    else
    {
        lock = std::make_unique<ipc::InstanceLock>("K71VT");
        ASSERT_EQ(lock->state(), ipc::InstanceLock::State::held);
        if (c.answerAfterMs)
            endpoint = slowStandInEndpoint(*c.answerAfterMs, requests);
        else if (c.reply && !c.endpointLater)
            endpoint = standInEndpoint(*c.reply, requests);
    }

    const auto outcome = launch(
        c.arguments, !c.endpointLater ? std::function<void()>()
                                      : [&] { endpoint = standInEndpoint(*c.reply, requests); });
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.stderrText, c.stderrText);
    EXPECT_LT(outcome.cpuSeconds, cpuBoundSeconds);
    endpoint.reset();
    EXPECT_GE(requests, c.fewestRequests);
    EXPECT_LE(requests, c.mostRequests);
    EXPECT_EQ(e2e::countWindows(title), c.realPanel ? 1u : 0u);
    if (panel != nullptr)
    {
        EXPECT_TRUE(panel->running());
    }
}

const std::string didNotTake = "K71VT: the running K71VT did not take this launch (";

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterLaunchCases,
    testing::Values(
        // Ends at once: trying again cannot change these.
        // 32768 bytes of command line are handed over; one byte more ends the launch.
        LaunchCase{"Longest", {std::string(32768, 'a')}, true, {}, false, 0, ""},
        LaunchCase{"TooLong",
                   {std::string(32769, 'a')},
                   true,
                   {},
                   false,
                   1,
                   didNotTake + "the command line is too long: 32769 bytes, at most 32768)\n"},
        LaunchCase{"RefusedByThePanel",
                   {"/DEFAULT"},
                   false,
                   "refused: not today\n",
                   false,
                   1,
                   didNotTake + "it refused the command line: not today)\n",
                   1,
                   1},
        // Bytes that are not UTF-8 arrive as text; an overlong NUL is no end of the text.
        LaunchCase{"NotUtf8",
                   {"caf\xe9.wav", "a\xc0\x80"
                                   "b"},
                   true,
                   {},
                   false,
                   0,
                   ""},
        // Tried again with pauses until the time is up.
        LaunchCase{"NoEndpoint",
                   {"/DEFAULT"},
                   false,
                   {},
                   false,
                   1,
                   didNotTake + "it did not answer in time)\n"},
        LaunchCase{"LetGoUnanswered",
                   {"/DEFAULT"},
                   false,
                   "",
                   false,
                   1,
                   didNotTake + "it did not answer in time)\n",
                   2,
                   100},
        LaunchCase{"EndpointComesLater", {"/DEFAULT"}, false, "ok\n", true, 0, "", 1, 1},
        // The launch keeps trying for 3 s: an answer after 2 s is taken, one only after
        // 4.5 s is not waited for (room on both sides for a loaded machine).
        LaunchCase{
            "AnsweredWithinThreeSeconds", {"/DEFAULT"}, false, {}, false, 0, "", 2, 100, 2000},
        LaunchCase{"AnsweredOnlyAfterThreeSeconds",
                   {"/DEFAULT"},
                   false,
                   {},
                   false,
                   1,
                   didNotTake + "it did not answer in time)\n",
                   2,
                   100,
                   4500}),
    [](const testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

// Anything but this user's own lock file in its place: the launch says so and goes on as
// a later one, handing over to the running panel, else ending; never a second panel.
TEST_F(LaterLaunch, AnOddEntryInPlaceOfTheLockNeverGivesASecondPanel)
{
    const std::string path = ipc::localsocket::endpointPath("K71VT", "lock");
    const std::string target = homeFile("elsewhere");
    struct OddEntry
    {
        const char* kind;
        std::function<bool()> make;
    };
    std::vector<OddEntry> entries = {
        {"a folder", [&] { return mkdir(path.c_str(), 0700) == 0; }},
        {"a named pipe", [&] { return mkfifo(path.c_str(), 0600) == 0; }},
        {"a symbolic link",
         [&] {
             return close(creat(target.c_str(), 0600)) == 0 &&
                    symlink(target.c_str(), path.c_str()) == 0;
         }},
    };
    if (geteuid() == 0)
        entries.push_back({"a file of another user", [&] {
                               return close(creat(path.c_str(), 0600)) == 0 &&
                                      chown(path.c_str(), 65534, 65534) == 0;
                           }});
    else
        std::cout << "a file of another user: skipped, only root can make one\n";
    const auto putInPlace = [&](const OddEntry& entry)
    {
        unlink(path.c_str());
        rmdir(path.c_str());
        unlink(target.c_str());
        return entry.make();
    };
    const auto blocked = [&](const OddEntry& entry)
    {
        return "K71VT: the single-instance lock cannot be taken: " + path + " is " + entry.kind +
               ", not this user's lock file\n";
    };

    startPanel();
    for (const auto& entry : entries)
    {
        ASSERT_TRUE(putInPlace(entry)) << entry.kind;
        const auto outcome = launch({"/defaults2"});
        EXPECT_EQ(outcome.status, 0) << entry.kind;
        EXPECT_EQ(outcome.stderrText, blocked(entry));
        EXPECT_EQ(e2e::countWindows(title), 1u) << entry.kind;
    }
    panel->sendSignal(SIGTERM);
    ASSERT_EQ(panel->waitForExit(10000), 0);

    for (const auto& entry : entries)
    {
        ASSERT_TRUE(putInPlace(entry)) << entry.kind;
        const auto outcome = launch({});
        EXPECT_EQ(outcome.status, 1) << entry.kind;
        EXPECT_EQ(outcome.stderrText,
                  blocked(entry) + "K71VT: no running K71VT took this launch, and without the "
                                   "lock no other one starts\n");
        EXPECT_EQ(e2e::countWindows(title), 0u) << entry.kind;
    }
    unlink(path.c_str());
}

// The lock file gone, or another file made in its place: the launch takes a lock that
// nobody else holds, and still hands over to the panel that answers; never a second panel.
TEST_F(LaterLaunch, ALockFileRemovedOrReplacedStillHandsOverToTheRunningPanel)
{
    const std::string path = ipc::localsocket::endpointPath("K71VT", "lock");
    const struct
    {
        const char* what;
        std::optional<mode_t> newFileMode;
    } cases[] = {
        {"removed", std::nullopt},
        {"replaced by a new file of mode 0600", 0600},
        {"replaced by a new file of mode 0666", 0666},
    };

    startPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(unlink(path.c_str()), 0) << std::strerror(errno);
        if (c.newFileMode)
        {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            EXPECT_EQ(fchmod(fd, *c.newFileMode), 0);
            close(fd);
        }
        const auto outcome = launch({"/defaults2"});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.stderrText, "");
        EXPECT_EQ(e2e::countWindows(title), 1u);
    }
    EXPECT_TRUE(panel->running());
}

// How many connections wait, not yet taken, at the listening endpoint at path.
int waitingConnections(const std::string& path)
{
    // For a listening socket ss shows its backlog as the receive queue.
    for (const auto& line : e2e::lines(e2e::run("ss -xlH src '" + path + "'")))
    {
        std::istringstream words(line);
        std::string kind, state;
        int waiting = -1;
        if (words >> kind >> state >> waiting)
            return waiting;
    }
    return -1;
}

// Once this holds, every command line the panel has been handed is carried out: a later
// launch's is read after them, and an unplug and plug, posted to the panel after that,
// show as the attach report only once the panel has done all that came before.
bool panelCaughtUp()
{
    e2e::ProgramProcess marker;
    if (marker.waitForExit(15000) != 0)
        return false;
    e2e::sim("unplug");
    e2e::sim("plug");
    const auto attach = k71test::golden::simulatorLogLine(k71test::golden::attach);
    return k71test::pumpUntil(
        [&]
        {
            const auto all = e2e::reports();
            return std::find(all.begin(), all.end(), attach) != all.end();
        },
        20000);
}

// The property writes since the last clear, less the one the read-back after an attach
// makes (the input source).
std::size_t writesLessTheAttach()
{
    const auto all = e2e::writes();
    return (std::size_t)std::count_if(all.begin(), all.end(),
                                      [](const std::string& line)
                                      { return line.find(" 'ssrc' ") == std::string::npos; });
}

// Stopped (as Ctrl+Z in its terminal stops it) while a launch hands it the reset: the
// reset is carried out once, and the launch says what it knows. Resumed within the
// launch's 3 s, the panel answers and the launch ends as taken; resumed only after the
// launch gave up, the panel still carries it out, as the launch said it might.
TEST_F(LaterLaunch, AStoppedPanelCarriesOutAHandedOverResetOnce)
{
    startPanel();
    e2e::sim("clear");
    ASSERT_EQ(launch({"/DEFAULT"}).status, 0);
    ASSERT_TRUE(panelCaughtUp());
    const std::size_t oneReset = writesLessTheAttach();
    ASSERT_GT(oneReset, 0u);

    const struct
    {
        const char* name;
        bool resumedWhileTheLaunchWaits;
        int status;
        std::string stderrText;
    } cases[] = {
        {"resumed within the launch's 3 s", true, 0, ""},
        {"resumed after the launch gave up", false, 1,
         "K71VT: the running K71VT did not answer in time; it may still carry out this "
         "launch's command line\n"},
    };
    const std::string endpoint = ipc::localsocket::endpointPath("K71VT", "instance");
    const std::string errors = homeFile("launch.err");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2e::sim("clear");
        panel->sendSignal(SIGSTOP);
        ASSERT_TRUE(k71test::pumpUntil([&] { return panel->stopped(); }, 10000));

        const auto startedAt = juce::Time::getMillisecondCounter();
        e2e::ProgramProcess later(e2e::Launch{{"/DEFAULT"}, {}, false, errors});
        const bool sent =
            k71test::pumpUntil([&] { return waitingConnections(endpoint) >= 1; }, 15000);
        if (c.resumedWhileTheLaunchWaits)
            // 2 s after its start: well within its 3 s, and long after a launch that gave
            // up waiting after 1 s would have sent its command line again.
            k71test::pumpFor(
                std::max(0, 2000 - (int)(juce::Time::getMillisecondCounter() - startedAt)));
        else
            later.waitForExit(15000);
        const auto stoppedFor = juce::Time::getMillisecondCounter() - startedAt;
        panel->sendSignal(SIGCONT);
        const auto status = later.waitForExit(15000);
        ASSERT_TRUE(sent);

        EXPECT_EQ(status, c.status);
        EXPECT_EQ(juce::File(errors).loadFileAsString().toStdString(), c.stderrText);
        if (!c.resumedWhileTheLaunchWaits)
        {
            EXPECT_GE(stoppedFor, 3000u);
        }
        ASSERT_TRUE(panelCaughtUp());
        EXPECT_EQ(writesLessTheAttach(), oneReset) << c.name;
        EXPECT_EQ(e2e::countWindows(title), 1u);
    }
}

// A runtime folder in which nothing can be made gives way to the next private folder of
// the order: the panel runs there, and a later launch hands over to it.
TEST_F(LaterLaunch, ARuntimeFolderThatCannotBeWrittenGivesWayToTheNext)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: read-only and full folders are mounts, a private /run/user "
                        "a mount namespace, and a folder of mode 0500 another user";
    if (const auto problem = k71test::useOwnRunUser(); !problem.empty())
        GTEST_SKIP() << problem;
    // The program where user nobody reaches it, wherever the checkout lies.
    const e2e::HomeOfNobody nobodysCopy;

    using k71test::Unwritable;
    for (const auto how : {Unwritable::readOnly, Unwritable::outOfInodes, Unwritable::mode0500})
    {
        SCOPED_TRACE(k71test::nameOf(how));
        // Root may write in a folder of mode 0500: nobody may not.
        const bool asNobody = how == Unwritable::mode0500;
        if (asNobody && nobodysCopy.path().empty())
        {
            std::cout << "mode 0500: skipped, " << nobodysCopy.problem() << "\n";
            continue;
        }
        const uid_t uid = asNobody ? 65534 : getuid();
        const gid_t gid = asNobody ? 65534 : getgid();
        const std::string own = "/run/user/case-" + std::to_string((int)how);
        const std::string runtime = own + "-runtime", home = own + "-home";
        const std::string next = "/run/user/" + std::to_string(uid);
        ASSERT_TRUE(k71test::makeUnwritableFolder(runtime, how, uid, gid)) << std::strerror(errno);
        ASSERT_TRUE(k71test::makePrivateFolder(home, uid, gid)) << std::strerror(errno);
        if (access(next.c_str(), F_OK) != 0)
        {
            ASSERT_TRUE(k71test::makePrivateFolder(next, uid, gid)) << std::strerror(errno);
        }

        const std::string errors = homeFile("first.err"), laterErrors = homeFile("later.err");
        const e2e::Launch first{{},
                                {{"HOME", home}, {"XDG_RUNTIME_DIR", runtime}},
                                asNobody,
                                errors,
                                asNobody ? nobodysCopy.program() : std::string()};
        e2e::ProgramProcess running(first);
        ASSERT_TRUE(k71test::pumpUntil([] { return e2e::countWindows(title) == 1; }, 30000));
        auto second = first;
        second.arguments = {"/defaults2"};
        second.stderrFile = laterErrors;
        e2e::ProgramProcess later(second);
        EXPECT_EQ(later.waitForExit(15000), 0);
        EXPECT_EQ(e2e::countWindows(title), 1u);
        EXPECT_TRUE(juce::File(next + "/K71VT.lock").existsAsFile());
        EXPECT_TRUE(juce::File(next + "/K71VT.instance").exists());

        running.sendSignal(SIGTERM);
        EXPECT_EQ(running.waitForExit(10000), 0);
        EXPECT_EQ(juce::File(errors).loadFileAsString().toStdString(), "");
        EXPECT_EQ(juce::File(laterErrors).loadFileAsString().toStdString(), "");
    }
}

// Only where the user has no private folder at all does the panel run without the lock,
// and it says so.
TEST_F(LaterLaunch, WithNoPrivateFolderAtAllThePanelRunsWithoutTheLockAndSaysSo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: read-only folders are mounts, a private /run/user a mount "
                        "namespace";
    if (const auto problem = k71test::useOwnRunUser(); !problem.empty())
        GTEST_SKIP() << problem;
    const std::string runtime = "/run/user/read-only-runtime", home = "/run/user/read-only-home";
    for (const auto& folder : {runtime, home})
        ASSERT_TRUE(k71test::makeUnwritableFolder(folder, k71test::Unwritable::readOnly, getuid(),
                                                  getgid()))
            << std::strerror(errno);

    const std::string errors = homeFile("panel.err");
    e2e::ProgramProcess running(
        e2e::Launch{{}, {{"HOME", home}, {"XDG_RUNTIME_DIR", runtime}}, false, errors});
    ASSERT_TRUE(k71test::pumpUntil([] { return e2e::countWindows(title) == 1; }, 30000));
    running.sendSignal(SIGTERM);
    EXPECT_EQ(running.waitForExit(10000), 0);
    const auto said = juce::File(errors).loadFileAsString().toStdString();
    EXPECT_NE(said.find("K71VT: no single-instance lock (no private folder of this user for it); "
                        "running without it\n"),
              std::string::npos)
        << said;
}

// Started under a umask that clears the owner's bits, the panel still makes its lock and
// endpoints the user's to read and write: a later launch under the same umask hands over.
// The user is not root, who passes every mode.
TEST_F(LaterLaunch, UnderAUmaskThatClearsTheOwnersBitsALaterLaunchStillHandsOver)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start the panel as user nobody in a /run/user of its own";
    if (const auto problem = k71test::useOwnRunUser(); !problem.empty())
        GTEST_SKIP() << problem;
    const e2e::HomeOfNobody nobodysCopy;
    if (nobodysCopy.path().empty())
        GTEST_SKIP() << nobodysCopy.problem();

    for (const mode_t mask : {0222, 0277})
    {
        const std::string octal = "0" + std::to_string(mask / 64) + std::to_string(mask / 8 % 8) +
                                  std::to_string(mask % 8);
        SCOPED_TRACE("umask " + octal);
        const std::string own = "/run/user/umask-" + octal;
        const std::string runtime = own + "-runtime", home = own + "-home";
        for (const auto& folder : {runtime, home})
            ASSERT_TRUE(k71test::makePrivateFolder(folder, 65534, 65534)) << std::strerror(errno);
        const e2e::Launch first{{},
                                {{"HOME", home}, {"XDG_RUNTIME_DIR", runtime}},
                                true,
                                homeFile("first.err"),
                                nobodysCopy.program()};
        auto second = first;
        second.arguments = {"/defaults2"};
        second.stderrFile = homeFile("later.err");

        // What the test's own processes inherit: only these two start under it.
        const mode_t saved = umask(mask);
        e2e::ProgramProcess running(first);
        umask(saved);
        ASSERT_TRUE(k71test::pumpUntil([] { return e2e::countWindows(title) == 1; }, 30000));
        umask(mask);
        e2e::ProgramProcess later(second);
        umask(saved);
        EXPECT_EQ(later.waitForExit(15000), 0);
        EXPECT_EQ(juce::File(second.stderrFile).loadFileAsString().toStdString(), "");
        EXPECT_EQ(e2e::countWindows(title), 1u);
        running.sendSignal(SIGTERM);
        EXPECT_EQ(running.waitForExit(10000), 0);
    }
}
} // namespace
