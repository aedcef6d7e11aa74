// Quitting the real program while the interface keeps it busy, and what a quit does
// first (quit probes: their names hold "Quit"). Under the sanitizer builds a report ends
// the program with a non-zero status, so each quit asks for a clean exit.
#include "PanelSession.h"

#include "panel/ProgramName.h"
#include "platform/simulated/SimulatorChannel.h"
#include "support/GoldenReports.h"
#include "support/MessageLoop.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{
const std::string title = programname::mainWindowTitle().toStdString();

// Changes the interface's rate back and forth as fast as the program answers, from
// its own thread, until destroyed.
class RateFlood
{
  public:
    RateFlood()
        : thread(
              [this]
              {
                  for (bool high = false; !stopping; high = !high)
                      if (sim::askSimulator("K71VT", high ? "rate 48000" : "rate 44100", 500))
                          ++changes;
              })
    {
    }

    ~RateFlood()
    {
        stopping = true;
        thread.join();
    }

    std::atomic<int> changes{0};

  private:
    std::atomic<bool> stopping{false};
    std::thread thread;
};

enum class QuitBy
{
    closeButton,
    closeMenuItem,
    interrupt,
    terminate,
    displayLost,
};

std::string nameOf(QuitBy how)
{
    switch (how)
    {
    case QuitBy::closeButton:
        return "CloseButton";
    case QuitBy::closeMenuItem:
        return "CloseMenuItem";
    case QuitBy::interrupt:
        return "Interrupt";
    case QuitBy::terminate:
        return "Terminate";
    case QuitBy::displayLost:
        break;
    }
    return "DisplayLost";
}

void quit(QuitBy how, e2e::ProgramProcess& program, unsigned long window)
{
    switch (how)
    {
    case QuitBy::closeButton:
        e2e::requestClose(window);
        break;
    case QuitBy::closeMenuItem:
        // A loaded machine can make the menu miss a click; the exit is what counts.
        for (int attempt = 0; attempt < 3 && program.running(); ++attempt)
            if (e2e::chooseMenuItem(window, 0, true))
                break;
        break;
    case QuitBy::interrupt:
        program.sendSignal(SIGINT);
        break;
    case QuitBy::terminate:
        program.sendSignal(SIGTERM);
        break;
    case QuitBy::displayLost:
        break; // the test ends the X server
    }
}

// A race between the notification thread and the message thread ended three rounds
// of four of 400 changes each; this many rounds per kind of quit catch such a race.
constexpr int rounds = 4;
constexpr int changesBeforeQuit = 400;

class QuitUnderRateFlood : public testing::TestWithParam<QuitBy>
{
  protected:
    void SetUp() override
    {
        e2e::prepareDisplay();
        e2e::settingsFile().deleteFile();
    }
};

TEST_P(QuitUnderRateFlood, EndsCleanly)
{
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::ProgramProcess program;
        ASSERT_TRUE(k71test::pumpUntil([] { return e2e::reports().size() >= 8; }, 30000));
        // Found only now: the window is made again when it takes the native title bar.
        unsigned long window = 0;
        ASSERT_TRUE(k71test::pumpUntil([&] { return (window = e2e::findWindow(title)) != 0; }));

        RateFlood flood;
        ASSERT_TRUE(k71test::pumpUntil([&] { return flood.changes >= changesBeforeQuit; }, 60000));
        quit(GetParam(), program, window);
        EXPECT_EQ(program.waitForExit(30000), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuitUnderRateFlood,
                         testing::Values(QuitBy::closeButton, QuitBy::closeMenuItem,
                                         QuitBy::interrupt),
                         [](const testing::TestParamInfo<QuitBy>& info)
                         { return nameOf(info.param); });

// What happens to the entries of the settings folder and of the runtime folder, on one
// queue and so in the order it happened: "saved <name>" when a file is put in place or
// written, "removed <name>" when an entry goes.
class FolderEvents
{
  public:
    FolderEvents(const std::string& settingsFolder, const std::string& runtimeFolder)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        settingsWatch = inotify_add_watch(fd, settingsFolder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
        runtimeWatch = inotify_add_watch(fd, runtimeFolder.c_str(), IN_DELETE);
    }
    ~FolderEvents() { close(fd); }

    bool watching() const { return fd >= 0 && settingsWatch >= 0 && runtimeWatch >= 0; }

    // Everything so far, oldest first.
    const std::vector<std::string>& read()
    {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;)
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                seen.push_back(std::string((event->mask & IN_DELETE) != 0 ? "removed " : "saved ") +
                               (event->len > 0 ? event->name : ""));
                at += (ssize_t)(sizeof(inotify_event) + event->len);
            }
        return seen;
    }

  private:
    int fd = -1, settingsWatch = -1, runtimeWatch = -1;
    std::vector<std::string> seen;
};

class QuitSavesFirst : public testing::TestWithParam<QuitBy>
{
  protected:
    void SetUp() override
    {
        // The session ending under the panel: its X server goes, the test's stays.
        if (GetParam() == QuitBy::displayLost)
        {
            ending.emplace();
            ASSERT_TRUE(ending->start());
            onIt.emplace("DISPLAY", ending->display());
        }
        e2e::prepareDisplay();
        e2e::settingsFile().deleteFile();
        ASSERT_TRUE(e2e::settingsFile().getParentDirectory().createDirectory());
    }

    std::optional<k71test::PrivateXServer> ending;
    std::optional<k71test::ScopedEnvironment> onIt;
};

// A quit takes the settings to the disk before the parts of the program that others reach
// close: with nothing after the save able to keep them from it, and with the settings
// there once the simulator's channel is gone. A quit the panel asks for stops taking
// hand-overs before its loop ends, so that a launch told "ok" is acted on by it, and saves
// at the loop's end; a lost display leaves no loop to act on one, and the save comes
// before both endpoints go.
TEST_P(QuitSavesFirst, TheSettingsAreOnDiskBeforeTheEndpointsClose)
{
    e2e::ProgramProcess program;
    ASSERT_TRUE(k71test::pumpUntil([] { return e2e::reports().size() >= 8; }, 30000));
    unsigned long window = 0;
    ASSERT_TRUE(k71test::pumpUntil([&] { return (window = e2e::findWindow(title)) != 0; }));

    FolderEvents events(e2e::settingsFile().getParentDirectory().getFullPathName().toStdString(),
                        std::getenv("XDG_RUNTIME_DIR"));
    ASSERT_TRUE(events.watching());
    // A change 3 s before its own save: only the quit's save takes it to the disk in time.
    e2e::click(window, 128, 59); // the monitoring switch
    const auto on = k71test::golden::hexText(k71test::golden::monitoringOn);
    ASSERT_TRUE(k71test::pumpUntil(
        [&]
        {
            const auto sent = e2e::reports();
            return std::any_of(sent.begin(), sent.end(),
                               [&](const std::string& line)
                               { return line.find(on) != std::string::npos; });
        },
        15000));
    quit(GetParam(), program, window);
    if (ending)
        ending->stop();
    EXPECT_EQ(program.waitForExit(30000), ending ? 1 : 0);

    const auto& seen = events.read();
    const auto placeOf = [&](const std::string& event)
    { return std::find(seen.begin(), seen.end(), event) - seen.begin(); };
    const auto saved = placeOf("saved K71 VT.settings");
    const auto channelGone = placeOf("removed K71VT.sim");
    EXPECT_LT(channelGone, (long)seen.size()) << testing::PrintToString(seen);
    EXPECT_LT(saved, channelGone) << testing::PrintToString(seen);
    if (ending)
    {
        EXPECT_LT(saved, placeOf("removed K71VT.instance")) << testing::PrintToString(seen);
    }
    EXPECT_EQ(e2e::setting("MON"), "true");
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuitSavesFirst,
                         testing::Values(QuitBy::closeButton, QuitBy::interrupt, QuitBy::terminate,
                                         QuitBy::displayLost),
                         [](const testing::TestParamInfo<QuitBy>& info)
                         { return nameOf(info.param); });
} // namespace
