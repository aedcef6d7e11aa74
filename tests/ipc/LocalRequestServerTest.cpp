// Hostile and slow local clients against the request server. Each case runs in a
// child process: a server thread killed by force would end the whole process, and
// the exit status says which check failed.
#include "ipc/LocalRequestServer.h"
#include "ipc/LocalSocket.h"
#include "support/ChildProcess.h"
#include "support/TestHome.h"

#include "RawClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr std::size_t bigReplyBytes = 1024 * 1024;

// The clients below run in processes of their own and use plain system calls only. A
// client says on this pipe, when it has one, that it got its first connection.
int connectedPipe = -1;

int connectTo(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    for (;;)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        {
            if (connectedPipe >= 0)
            {
                [[maybe_unused]] const auto said = write(connectedPipe, "c", 1);
                connectedPipe = -1;
            }
            return fd;
        }
        close(fd);
        usleep(10000);
    }
}

// Whether as many clients as that said on the pipe that they got connected, in time.
bool clientsConnected(int pipeReadEnd, int count)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (int said = 0; said < count;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable{pipeReadEnd, POLLIN, 0};
        char bytes[64];
        if (left <= 0 || poll(&readable, 1, (int)left) <= 0)
            return false;
        const ssize_t n = read(pipeReadEnd, bytes, sizeof(bytes));
        if (n <= 0)
            return false;
        said += (int)n;
    }
    return true;
}

void send(int fd, const char* text)
{
    ::send(fd, text, std::strlen(text), MSG_NOSIGNAL);
}

[[noreturn]] void neverReads(const std::string& path)
{
    send(connectTo(path), "big\n");
    for (;;)
        pause();
}

[[noreturn]] void readsSlowly(const std::string& path)
{
    const int fd = connectTo(path);
    send(fd, "big\n");
    static char chunk[64 * 1024];
    for (;;)
    {
        std::size_t got = 0;
        while (got < sizeof(chunk))
        {
            const ssize_t n = recv(fd, chunk + got, sizeof(chunk) - got, 0);
            if (n <= 0)
                _exit(0);
            got += (std::size_t)n;
        }
        usleep(900000);
    }
}

[[noreturn]] void holdsAHalfSentLine(const std::string& path)
{
    send(connectTo(path), "bi");
    for (;;)
        pause();
}

// Comes back with a new half line each time the server lets the last one go.
[[noreturn]] void reconnectsWithHalfLines(const std::string& path)
{
    for (;;)
    {
        const int fd = connectTo(path);
        send(fd, "bi");
        char byte;
        while (recv(fd, &byte, 1, 0) > 0)
        {
        }
        close(fd);
    }
}

struct SlowClientCase
{
    const char* name;
    int processes;
    void (*behave)(const std::string& path);
};

std::ostream& operator<<(std::ostream& out, const SlowClientCase& c)
{
    return out << c.name;
}

class LocalRequestServerSlowClients : public testing::TestWithParam<SlowClientCase>
{
};

enum ChildFailure
{
    notListening = 10,
    goodClientNotAnswered = 11,
    shutdownTooSlow = 12,
    clientsNotIn = 13
};

int serveWhileClientsMisbehave(const SlowClientCase& c, const std::string& path)
{
    int said[2];
    pipe2(said, O_CLOEXEC);
    connectedPipe = said[1];
    std::vector<pid_t> clients;
    for (int i = 0; i < c.processes; ++i)
        if (const pid_t pid = fork(); pid == 0)
            c.behave(path);
        else
            clients.push_back(pid);

    int result = 0;
    auto server = std::make_unique<ipc::LocalRequestServer>(
        "k71-test-server", "test server", path, 64,
        [](const std::string& line) -> std::optional<std::string>
        { return line == "big" ? std::string(bigReplyBytes, 'x') + "\n" : line + " done\n"; });
    if (!server->isListening())
        result = notListening;
    else if (!clientsConnected(said[0], c.processes))
        result = clientsNotIn;

    for (int i = 0; i < 3 && result == 0; ++i)
        if (ipc::localsocket::request(path, "status", 3000, 64) != "status done\n")
            result = goodClientNotAnswered;

    const auto stopping = Clock::now();
    server.reset();
    if (result == 0 && Clock::now() - stopping > std::chrono::milliseconds(2000))
        result = shutdownTooSlow;

    for (const pid_t pid : clients)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(said[0]);
    close(said[1]);
    return result;
}

TEST_P(LocalRequestServerSlowClients, AnswersAGoodClientMeanwhileAndStopsInTime)
{
    const auto& c = GetParam();
    const std::string path = ipc::localsocket::endpointPath("ServerTestApp", "test");
    ASSERT_FALSE(path.empty());

    // The child is this program started afresh, so it may start threads of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ k71test::exitDeathTestChild(serveWhileClientsMisbehave(c, path)); },
                testing::ExitedWithCode(0), "")
        << "10: not listening, 11: good client not answered, 12: shutdown too slow, 13: the "
           "clients not connected";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalRequestServerSlowClients,
    testing::Values(SlowClientCase{"NeverReads", 1, neverReads},
                    SlowClientCase{"Reads64KiBEvery900ms", 1, readsSlowly},
                    SlowClientCase{"HoldsAHalfSentLine", 1, holdsAHalfSentLine},
                    SlowClientCase{"SixtyFourReconnectWithHalfLines", 64, reconnectsWithHalfLines},
                    SlowClientCase{"ManySlowReaders", 8, readsSlowly}),
    [](const testing::TestParamInfo<SlowClientCase>& info) { return info.param.name; });
} // namespace

namespace
{
// The voluntary context switches of this process's thread with that name, or -1.
long wakeUpsOfThread(const std::string& name)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    long found = -1;
    while (const dirent* task = readdir(tasks))
    {
        const std::string folder = std::string("/proc/self/task/") + task->d_name;
        std::string comm;
        std::getline(std::ifstream(folder + "/comm"), comm);
        if (comm != name)
            continue;
        std::ifstream status(folder + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                found = std::stol(line.substr(line.find(':') + 1));
    }
    closedir(tasks);
    return found;
}

// The panel keeps its endpoints all day: while nobody calls, their threads sleep.
TEST(LocalRequestServerIdle, SleepsUntilAClientComesAndStillAnswers)
{
    const std::string path = ipc::localsocket::endpointPath("ServerTestApp", "idle");
    ipc::LocalRequestServer server("k71-idle-server", "idle test server", path, 64,
                                   [](const std::string& line) -> std::optional<std::string>
                                   { return line + " done\n"; });
    ASSERT_TRUE(server.isListening());
    EXPECT_EQ(ipc::localsocket::request(path, "first", 3000, 64), "first done\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the connection is gone

    const long before = wakeUpsOfThread("k71-idle-server");
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_LE(wakeUpsOfThread("k71-idle-server") - before, 1);

    EXPECT_EQ(ipc::localsocket::request(path, "second", 3000, 64), "second done\n");
}
} // namespace

namespace
{
// A listener whose backlog is full, as when something floods it with connections.
TEST(LocalSocketRequest, TheTimeoutCoversConnecting)
{
    const std::string path = ipc::localsocket::endpointPath("ServerTestApp", "full");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    unlink(path.c_str());
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    std::vector<int> queued;
    for (int i = 0; i < 8; ++i)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        queued.push_back(fd);
    }

    const auto started = Clock::now();
    auto asked = std::async(std::launch::async,
                            [&] { return ipc::localsocket::request(path, "status", 300, 64); });
    const bool returned = asked.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    const auto took = Clock::now() - started;
    close(listener); // lets a connect that still waits give up
    EXPECT_TRUE(returned);
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_FALSE(asked.get().has_value());
    for (const int fd : queued)
        close(fd);
    unlink(path.c_str());
}
} // namespace

namespace
{
// The task's folder of this process's thread with that name, or "".
std::string taskFolderOf(const std::string& name)
{
    DIR* tasks = opendir("/proc/self/task");
    std::string found;
    while (const dirent* task = tasks != nullptr ? readdir(tasks) : nullptr)
    {
        const std::string folder = std::string("/proc/self/task/") + task->d_name;
        std::string comm;
        std::getline(std::ifstream(folder + "/comm"), comm);
        if (comm == name)
            found = folder;
    }
    if (tasks != nullptr)
        closedir(tasks);
    return found;
}

// Time on the CPU so far, read again through a descriptor opened while there were some.
long long cpuNanoseconds(int schedstat)
{
    char text[128] = {};
    return pread(schedstat, text, sizeof(text) - 1, 0) > 0 ? std::atoll(text) : -1;
}

// The times the thread went to sleep so far (its voluntary context switches), read through a
// descriptor of its status file.
long wakeUps(int status)
{
    char text[4096] = {};
    if (pread(status, text, sizeof(text) - 1, 0) <= 0)
        return -1;
    const char* line = std::strstr(text, "\nvoluntary_ctxt_switches:");
    return line != nullptr ? std::atol(line + std::strlen("\nvoluntary_ctxt_switches:")) : -1;
}

int openDescriptors()
{
    int count = -1; // the folder's own
    if (DIR* fds = opendir("/proc/self/fd"))
    {
        while (const dirent* entry = readdir(fds))
            count += entry->d_name[0] != '.';
        closedir(fds);
    }
    return count;
}

void setOpenFileLimit(rlim_t soft)
{
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = soft;
    setrlimit(RLIMIT_NOFILE, &limit);
}

std::optional<std::string> done(const std::string& line)
{
    return line + " done\n";
}

enum ExhaustionFailure
{
    noThread = 20,
    spins = 21,
    notAnsweredAgain = 22,
    clientsNotWaiting = 23,
    restsTooLittle = 24,
    restsTooLong = 25
};

// No descriptor left for the connections that wait: the thread leaves them alone for
// 100 ms at a time instead of trying again at once, and answers once descriptors come
// back. Each rest is one sleep of the thread: 2 s hold 20 of them, a few more or less as
// the machine's load delays the wake-ups; a rest half or twice as long is far outside.
TEST(LocalRequestServerOutOfDescriptors, DoesNotSpinAndAnswersAgainWhenTheyComeBack)
{
    const std::string path = ipc::localsocket::endpointPath("ServerTestApp", "emfile");
    k71test::inChildProcess(
        [&]
        {
            rlimit saved;
            getrlimit(RLIMIT_NOFILE, &saved);
            auto server = std::make_unique<ipc::LocalRequestServer>("k71-emfile", "test server",
                                                                    path, 64, done);
            // The thread names itself once it runs.
            std::string task;
            for (int tries = 0; tries < 1000 && (task = taskFolderOf("k71-emfile")).empty();
                 ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const int schedstat = open((task + "/schedstat").c_str(), O_RDONLY);
            const int status = open((task + "/status").c_str(), O_RDONLY);
            if (schedstat < 0 || status < 0)
                return (int)noThread;
            int said[2];
            pipe2(said, O_CLOEXEC);
            connectedPipe = said[1];
            setOpenFileLimit((rlim_t)openDescriptors());

            std::vector<pid_t> clients;
            for (int i = 0; i < 8; ++i)
                if (const pid_t pid = fork(); pid == 0)
                {
                    setrlimit(RLIMIT_NOFILE, &saved);
                    reconnectsWithHalfLines(path);
                }
                else
                    clients.push_back(pid);

            // Once each waits in the backlog.
            int result =
                clientsConnected(said[0], (int)clients.size()) ? 0 : (int)clientsNotWaiting;
            const long long cpuBefore = cpuNanoseconds(schedstat);
            const long sleepsBefore = wakeUps(status);
            const auto before = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            const long long cpu = cpuNanoseconds(schedstat) - cpuBefore;
            const long sleeps = wakeUps(status) - sleepsBefore;
            const auto wall =
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - before);
            const long wallMs = (long)(wall.count() / 1000000);
            if (result == 0 && cpu * 10 > wall.count()) // spinning takes it all
                result = spins;
            if (result == 0 && sleeps > wallMs / 100 + 3)
                result = restsTooLittle;
            if (result == 0 && sleeps < wallMs / 150)
                result = restsTooLong;
            if (result != 0)
                std::fprintf(stderr, "%ld sleeps in %ld ms\n", sleeps, wallMs);

            setrlimit(RLIMIT_NOFILE, &saved);
            for (const pid_t pid : clients)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            if (result == 0 &&
                ipc::localsocket::request(path, "status", 5000, 64) != "status done\n")
                result = notAnsweredAgain;
            server.reset();
            close(schedstat);
            close(said[0]);
            close(said[1]);
            close(status);
            return result;
        });
}

enum FatalFailure
{
    stillListening = 30,
    endpointLeft = 31,
    notSaidOnce = 32,
    clientWaits = 33
};

// A failure the server cannot go on after: said once, and the endpoint goes, so that a
// client finds nobody there at once instead of waiting for an answer.
TEST(LocalRequestServerFailure, ClosesTheEndpointAndSaysSoOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's runtime needs descriptors this test takes away";
#endif
    const std::string path = ipc::localsocket::endpointPath("ServerTestApp", "fatal");
    k71test::inChildProcess(
        [&]
        {
            int captured[2];
            pipe2(captured, O_NONBLOCK);
            const int realStderr = dup(2);
            dup2(captured[1], 2);
            rlimit saved;
            getrlimit(RLIMIT_NOFILE, &saved);

            auto server = std::make_unique<ipc::LocalRequestServer>("k71-fatal", "test server",
                                                                    path, 64, done);
            const int client = connectTo(path);
            // Fewer descriptors allowed than the server watches: its poll fails for good.
            setOpenFileLimit(1);
            send(client, "bi");
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (server->isListening() && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            setrlimit(RLIMIT_NOFILE, &saved);

            int result = server->isListening() ? (int)stillListening : 0;
            if (struct stat info; result == 0 && stat(path.c_str(), &info) == 0)
                result = endpointLeft;
            auto failure = ipc::localsocket::RequestFailure::noAnswer;
            if (result == 0 && (ipc::localsocket::requestOnce(path, "x", 3000, 64, &failure) ||
                                failure != ipc::localsocket::RequestFailure::nobodyListens))
                result = clientWaits;
            server.reset();
            close(client);

            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            char text[4096] = {};
            const ssize_t n = read(captured[0], text, sizeof(text) - 1);
            const std::string said = n > 0 ? std::string(text, (std::size_t)n) : std::string();
            dup2(realStderr, 2);
            std::fputs(said.c_str(), stderr);
            const std::string line = "test server at " + path +
                                     ": stopped (poll: Invalid argument); running without it\n";
            if (result == 0 && said != line)
                result = notSaidOnce;
            return result;
        },
        "stopped \\(poll: Invalid argument\\)");
}

// The socket's mode comes from the socket itself, not from the process's umask, which
// other threads share.
TEST(LocalSocketListen, TheEndpointIsThisUsersOnlyAndTheUmaskIsLeftAlone)
{
    const mode_t before = umask(0);
    const std::string path = ipc::localsocket::endpointPath("ServerTestApp", "mode");
    std::string why;
    const int fd = ipc::localsocket::listenAt(path, why);
    const mode_t during = umask(before);
    ASSERT_GE(fd, 0) << why;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(during, 0u);
    close(fd);
    unlink(path.c_str());
}
} // namespace

namespace
{
// What the server answers once the half line a connection holds is finished: "" when it
// had let the connection go.
std::string finish(int fd, const char* rest)
{
    return k71test::sendAndReadToTheEnd(fd, rest);
}

bool letGo(int fd)
{
    pollfd watch{fd, POLLRDHUP, 0};
    return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLRDHUP | POLLHUP)) != 0;
}

class LocalRequestServerCaps : public testing::Test
{
  protected:
    const std::string path = ipc::localsocket::endpointPath("ServerTestApp", "caps");
    ipc::LocalRequestServer server{"k71-caps", "caps test server", path, 64, done};
};

// A client may hold four connections at a time; a fifth is let go at once, unanswered.
TEST_F(LocalRequestServerCaps, AClientHoldsFourConnectionsAndNoFifth)
{
    ASSERT_TRUE(server.isListening());
    std::vector<int> held;
    for (int i = 0; i < 5; ++i)
    {
        held.push_back(connectTo(path));
        send(held.back(), "bi");
    }
    EXPECT_EQ(finish(held[4], "g\n"), "");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(finish(held[i], "g\n"), "big done\n") << i;
}

// Clients in processes of their own, started beforehand, each waiting to connect its
// sockets with a half line: the server tells clients apart by the process that connected.
// The sockets are made here, so the connections stay as long as this process holds them.
class WaitingClients
{
  public:
    WaitingClients(const std::vector<std::vector<int>>& socketsOfEach, const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        for (const auto& sockets : socketsOfEach)
        {
            int go[2];
            if (pipe(go) != 0)
                continue;
            const pid_t pid = fork();
            if (pid == 0)
            {
                close(go[1]);
                char byte;
                if (read(go[0], &byte, 1) != 1)
                    _exit(2);
                for (const int fd : sockets)
                    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) !=
                            0 ||
                        ::send(fd, "bi", 2, MSG_NOSIGNAL) != 2)
                        _exit(1);
                _exit(0);
            }
            close(go[0]);
            clients.push_back({pid, go[1]});
        }
    }

    ~WaitingClients()
    {
        for (const auto& client : clients)
        {
            close(client.go); // a client still waiting ends
            if (client.pid > 0)
                waitpid(client.pid, nullptr, 0);
        }
    }

    std::size_t size() const { return clients.size(); }

    // Lets the clients from first to before last connect, all at once; whether each did.
    bool connect(std::size_t first, std::size_t last)
    {
        for (std::size_t i = first; i < last; ++i)
            if (write(clients[i].go, "g", 1) != 1)
                return false;
        bool connected = true;
        for (std::size_t i = first; i < last; ++i)
        {
            int status = -1;
            connected &= waitpid(clients[i].pid, &status, 0) == clients[i].pid && status == 0;
            clients[i].pid = -1;
        }
        return connected;
    }

  private:
    struct Client
    {
        pid_t pid;
        int go;
    };
    std::vector<Client> clients;
};

// Sixty-four connections at a time: the sixty-fifth takes the place of the one that has
// waited longest for a whole request, the first client's. Its clients are made before the
// first connects, so that all come well within the 2 s the first may wait.
TEST_F(LocalRequestServerCaps, SixtyFourConnectionsAtMostAndTheOldestGivesWay)
{
    ASSERT_TRUE(server.isListening());
    std::vector<int> sockets;
    for (int i = 0; i < 64; ++i)
        sockets.push_back(socket(AF_UNIX, SOCK_STREAM, 0));
    std::vector<std::vector<int>> socketsOfEach;
    for (int client = 0; client < 16; ++client)
        socketsOfEach.emplace_back(sockets.begin() + 4 * client, sockets.begin() + 4 * client + 4);
    WaitingClients clients(socketsOfEach, path);
    ASSERT_EQ(clients.size(), 16u);

    const auto firstConnected = Clock::now();
    ASSERT_TRUE(clients.connect(0, 1));
    ASSERT_TRUE(clients.connect(1, 16));
    const int last = connectTo(path); // this process: a client of its own
    send(last, "bi");
    const auto firstClientLetGo = [&]
    { return std::count_if(sockets.begin(), sockets.begin() + 4, letGo); };
    while (firstClientLetGo() == 0 &&
           Clock::now() - firstConnected < std::chrono::milliseconds(1500))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<std::string> replies;
    for (const int fd : sockets)
        replies.push_back(finish(fd, "g\n"));
    replies.push_back(finish(last, "g\n"));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - firstConnected);
    EXPECT_EQ(std::count(replies.begin(), replies.begin() + 4, ""), 1) << took.count() << " ms";
    EXPECT_EQ(std::count(replies.begin() + 4, replies.end(), "big done\n"), 61)
        << took.count() << " ms";
}
} // namespace

namespace
{
// A reply may take 3 s to be taken: a client that never reads is let go then, not before.
TEST(LocalRequestServerReply, AReplyNotTakenIsDroppedAfterThreeSeconds)
{
    const std::string path = ipc::localsocket::endpointPath("ServerTestApp", "reply");
    ipc::LocalRequestServer server("k71-reply", "reply test server", path, 64,
                                   [](const std::string&) -> std::optional<std::string>
                                   { return std::string(bigReplyBytes, 'x') + "\n"; });
    ASSERT_TRUE(server.isListening());
    const int fd = connectTo(path);
    const auto asked = Clock::now();
    send(fd, "big\n");
    // The 3 s run from the reply's first bytes, which come after the request.
    pollfd replying{fd, POLLIN, 0};
    ASSERT_EQ(poll(&replying, 1, 10000), 1);
    const auto replyCame = Clock::now();
    const auto letGoBy = [&](Clock::time_point deadline)
    {
        while (!letGo(fd) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return letGo(fd);
    };
    EXPECT_FALSE(letGoBy(asked + std::chrono::milliseconds(2500)));
    EXPECT_TRUE(letGoBy(replyCame + std::chrono::milliseconds(3000 + 1500)));
    close(fd);
}
} // namespace
