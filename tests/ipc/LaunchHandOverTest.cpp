// What a launch does with the running instance as the test plays it: a stopped one, a
// slow one, one that takes or refuses, or none.
#include "ipc/LaunchHandOver.h"
#include "ipc/InstanceHandOver.h"
#include "ipc/InstanceLock.h"
#include "ipc/LocalRequestServer.h"
#include "ipc/LocalSocket.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace ipc
{
std::ostream& operator<<(std::ostream& out, LaunchRole role)
{
    return out << (role == LaunchRole::runs         ? "runs"
                   : role == LaunchRole::handedOver ? "handed over"
                                                    : "fails");
}
} // namespace ipc

namespace
{
using Clock = std::chrono::steady_clock;
using State = ipc::InstanceLock::State;
const juce::String appName = "LaunchTestApp";

std::string endpoint()
{
    return ipc::localsocket::endpointPath(appName.toStdString(), "instance");
}

struct Decision
{
    ipc::LaunchRole role;
    std::vector<std::string> said;
    long long milliseconds;
};

Decision decide(ipc::InstanceLock& lock, const juce::String& commandLine = "/DEFAULT")
{
    Decision decision{};
    const auto start = Clock::now();
    decision.role =
        ipc::handOverOrRun(lock, appName, commandLine,
                           [&](const std::string& line) { decision.said.push_back(line); });
    decision.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return decision;
}

// The running instance, played by the test: it answers every request with reply, after a
// pause, and counts them.
struct StandIn
{
    explicit StandIn(std::string reply, int pauseMs = 0)
        : server("k71-test-stand", "stand-in", endpoint(), 1 << 20,
                 [this, reply, pauseMs](const std::string&) -> std::optional<std::string>
                 {
                     std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                     ++requests;
                     return reply;
                 })
    {
    }

    std::atomic<int> requests{0};
    ipc::LocalRequestServer server;
};

class LaunchHandOver : public testing::Test
{
  protected:
    void SetUp() override { unlink(ipc::InstanceLock(appName.toStdString()).path().c_str()); }
};

// Stopped, as Ctrl+Z stops it: the connection waits in its backlog, taken by nobody. The
// launch sends its command line once, waits the whole 3 s for an answer and says that the
// running instance may still carry it out.
TEST_F(LaunchHandOver, ACommandLineThatGetsNoAnswerIsSentOnceAndMayStillBeCarriedOut)
{
    ipc::InstanceLock running(appName.toStdString());
    ASSERT_EQ(running.state(), State::held);
    std::string why;
    const int stopped = ipc::localsocket::listenAt(endpoint(), why);
    ASSERT_GE(stopped, 0) << why;

    ipc::InstanceLock lock(appName.toStdString());
    const auto decision = decide(lock);
    EXPECT_EQ(decision.role, ipc::LaunchRole::fails);
    EXPECT_EQ(decision.said,
              std::vector<std::string>{"LaunchTestApp: the running LaunchTestApp did not answer "
                                       "in time; it may still carry out this launch's command "
                                       "line"});
    EXPECT_GE(decision.milliseconds, 3000);
    EXPECT_LT(decision.milliseconds, 10000);

    std::vector<std::string> sent;
    for (int fd; (fd = accept(stopped, nullptr, nullptr)) >= 0; close(fd))
    {
        char text[64] = {};
        sent.push_back(std::string(
            text, (std::size_t)std::max<ssize_t>(0, recv(fd, text, sizeof(text), MSG_DONTWAIT))));
    }
    EXPECT_EQ(sent, std::vector<std::string>{ipc::encodeHandOver("/DEFAULT") + "\n"});
    close(stopped);
    unlink(endpoint().c_str());
}

// An answer that comes late, but within the 3 s, is waited for: nothing is sent twice.
TEST_F(LaunchHandOver, ALateAnswerWithinTheTimeIsWaitedFor)
{
    ipc::InstanceLock running(appName.toStdString());
    StandIn slow("ok\n", 1500);
    ASSERT_TRUE(slow.server.isListening());

    ipc::InstanceLock lock(appName.toStdString());
    const auto decision = decide(lock);
    EXPECT_EQ(decision.role, ipc::LaunchRole::handedOver);
    EXPECT_EQ(decision.said, std::vector<std::string>());
    EXPECT_EQ(slow.requests, 1);
}

// With the lock in hand, a launch still hands over to an instance that answers (its lock
// file was removed or replaced), and runs only where nobody does.
TEST_F(LaunchHandOver, ALaunchWithTheLockHandsOverToAnInstanceThatAnswers)
{
    const struct
    {
        const char* name;
        std::optional<std::string> reply;
        ipc::LaunchRole role;
        std::vector<std::string> said;
    } cases[] = {
        {"nobody answers", std::nullopt, ipc::LaunchRole::runs, {}},
        {"it takes it", "ok\n", ipc::LaunchRole::handedOver, {}},
        {"it refuses it",
         "refused: not today\n",
         ipc::LaunchRole::fails,
         {"LaunchTestApp: the running LaunchTestApp did not take this launch (it refused the "
          "command line: not today)"}},
    };
    for (const auto& c : cases)
    {
        std::optional<StandIn> standIn;
        if (c.reply)
            standIn.emplace(*c.reply);
        ipc::InstanceLock lock(appName.toStdString());
        ASSERT_EQ(lock.state(), State::held) << c.name;
        const auto decision = decide(lock);
        EXPECT_EQ(decision.role, c.role) << c.name;
        EXPECT_EQ(decision.said, c.said) << c.name;
        if (standIn)
        {
            EXPECT_EQ(standIn->requests, 1) << c.name;
        }
    }
}

// With no private folder at all there is no lock: the launch runs, saying so.
TEST_F(LaunchHandOver, WithNoPrivateFolderTheLaunchRunsWithoutTheLockAndSaysSo)
{
    const std::string notAFolder = std::string(std::getenv("HOME")) + "/not-a-folder";
    ASSERT_TRUE(juce::File(notAFolder).replaceWithText("a file"));
    const k71test::ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", notAFolder);
    const k71test::ScopedEnvironment noHome("HOME", notAFolder);
    const auto folder = ipc::localsocket::endpointFolder(appName.toStdString());
    ipc::InstanceLock lock(appName.toStdString());
    const auto decision = decide(lock);
    if (!folder.empty())
        GTEST_SKIP() << "this user's runtime folder " << folder << " is in the way";

    EXPECT_EQ(decision.role, ipc::LaunchRole::runs);
    EXPECT_EQ(decision.said,
              std::vector<std::string>{"LaunchTestApp: no single-instance lock (no private "
                                       "folder of this user for it); running without it"});
}
} // namespace
