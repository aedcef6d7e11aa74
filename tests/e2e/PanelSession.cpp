/*
 * Starts the built program as a child process, optionally as user nobody with a private home made
 * under /tmp, and follows it through /proc and wait4. It also drives and inspects the program's
 * windows, both through xdotool commands run in a shell and through direct Xlib calls. Each Xlib
 * helper opens its own connection and closes it on return, and X errors are ignored, so a window
 * that has vanished yields zeros or false. A process's exit status and CPU time are only filled in
 * when running() reaps it, which waitForExit and crash do by polling it. Results of the simulator
 * tool are read from its output, and settings are read from the program's XML settings file.
 */
#include "PanelSession.h"

#include "ipc/LocalSocket.h"
#include "panel/MainComponent.h"
#include "support/MessageLoop.h"
#include "widgets/PopupMenuLookAndFeel.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The test's own environment, copied into each child apart from the variables a Launch replaces.
extern char** environ;

namespace e2e
{
namespace
{
struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// A window that went away between two queries is an answer, not a reason to end.
int ignoreXError(Display*, XErrorEvent*)
{
    // Returning 0 keeps Xlib from its default handler, which ends the process; calls such as
    // XGetGeometry then report failure through their return value.
    return 0;
}

std::unique_ptr<Display, DisplayCloser> openDisplay()
{
    // The handler is process-wide and is set again on each open; the connection goes to the server
    // named by DISPLAY.
    XSetErrorHandler(ignoreXError);
    return std::unique_ptr<Display, DisplayCloser>(XOpenDisplay(nullptr));
}
} // namespace

std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char chunk[4096];
        // Reads until end of file; pclose then waits for the command to finish.
        for (size_t n; (n = fread(chunk, 1, sizeof(chunk), pipe)) > 0;)
            output.append(chunk, n);
        pclose(pipe);
    }
    return output;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    // Splits on newlines, so a trailing newline adds no empty last entry: "a\nb\n" gives
    // {"a","b"}, and empty text gives an empty vector.
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// No environment changes, the test's own standard error, and the built program.
ProgramProcess::ProgramProcess(const std::vector<std::string>& arguments)
    : ProgramProcess(Launch{arguments, {}, false, {}})
{
}

ProgramProcess::ProgramProcess(const Launch& launch)
{
    std::vector<std::string> words;
    // With this prefix execve runs setpriv, which runs the program: arguments {"-x"} become
    // setpriv --reuid nobody --regid nogroup --clear-groups <program> -x.
    if (launch.asNobody)
        words = {"/usr/bin/setpriv", "--reuid", "nobody", "--regid", "nogroup", "--clear-groups"};
    words.push_back(launch.program.empty() ? std::string(K71_PROGRAM_PATH) : launch.program);
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    // These pointers point into words and environment, which stay alive in the child's copy of
    // memory up to execve.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable = *entry;
        bool replaced = false;
        for (const auto& [name, value] : launch.environment)
            replaced |= variable.rfind(name + "=", 0) == 0;
        if (!replaced)
            environment.push_back(variable);
    }
    for (const auto& [name, value] : launch.environment)
        if (!value.empty())
            environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The parent keeps the child's pid; a failed fork leaves it negative, so running() reports
    // false.
    pid = fork();
    if (pid == 0)
    {
        // The program must not outlive a test that was stopped.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the file cannot be opened, standard error stays the test's.
        if (!launch.stderrFile.empty())
            if (const int fd = open(launch.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                fd >= 0)
                dup2(fd, 2);
        // execve does not search PATH, so argv[0] must be a full path; a failed exec exits with
        // 127, which waitForExit then reports.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

HomeOfNobody::HomeOfNobody()
{
    const passwd* user = getpwnam("nobody");
    const group* userGroup = getgrnam("nogroup");
    if (user == nullptr || userGroup == nullptr)
    {
        why = "no user nobody or no group nogroup";
        return;
    }
    // mkdtemp fills in the XXXXXX in place and makes the folder with mode 0700, owned by the
    // test's user until the chown below.
    std::string made = "/tmp/k71-nobody-XXXXXX";
    if (mkdtemp(made.data()) == nullptr)
    {
        why = "no folder made under /tmp: " + std::string(std::strerror(errno));
        return;
    }
    home = made;
    const std::string runtime = home + "/run";
    // The program built may lie where that user cannot go (a checkout in a home of mode 0700).
    std::error_code copyFailed;
    // The chain stops at the first failing step, so errno names that step. The shell check runs as
    // nobody with the home as $0, and succeeds only on the exact output "reached\n".
    if (mkdir(runtime.c_str(), 0700) != 0 ||
        chown(home.c_str(), user->pw_uid, userGroup->gr_gid) != 0 ||
        chown(runtime.c_str(), user->pw_uid, userGroup->gr_gid) != 0)
        why = "the folders under " + home + " are not made over to nobody: " + std::strerror(errno);
    else if (!std::filesystem::copy_file(K71_PROGRAM_PATH, home + "/K71VT", copyFailed))
        why = "the program is not copied into " + home + ": " + copyFailed.message();
    // A /tmp that nobody cannot pass through, as some sandboxes have.
    else if (run("/usr/bin/setpriv --reuid nobody --regid nogroup --clear-groups sh -c "
                 "'test -w \"$0/run\" && test -x \"$0/run\" && test -x \"$0/K71VT\" && echo "
                 "reached' '" +
                 home + "'") != "reached\n")
        why = "user nobody cannot reach " + runtime + " or the program beside it";
    // On any failure the partly made folder is removed and home cleared, so path() is empty and
    // problem() says why.
    if (why.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    home.clear();
}

HomeOfNobody::~HomeOfNobody()
{
    if (home.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

Launch HomeOfNobody::launch(const std::vector<std::string>& arguments) const
{
    // Fields in order: arguments, the environment with HOME and XDG_RUNTIME_DIR moved into this
    // home, asNobody set, standard error unchanged, and the copied program.
    return Launch{
        arguments, {{"HOME", home}, {"XDG_RUNTIME_DIR", home + "/run"}}, true, {}, program()};
}

void ProgramProcess::sendSignal(int signalNumber)
{
    // running() reaps an ended child first, so a pid that is no longer this process's is not
    // signalled.
    if (running())
        kill(pid, signalNumber);
}

ProgramProcess::~ProgramProcess()
{
    crash();
}

void ProgramProcess::crash()
{
    if (running())
    {
        kill(pid, SIGKILL);
        // Waits up to 5 s for the reap, so that the exit status and CPU time are recorded.
        waitForExit(5000);
    }
}

std::vector<std::string> ProgramProcess::threadNames() const
{
    std::vector<std::string> names;
    // Each directory under /proc/<pid>/task is one thread, and its comm file holds the thread's
    // name; after the process has ended the list is empty.
    for (const auto& task : juce::File("/proc/" + juce::String(pid) + "/task")
                                .findChildFiles(juce::File::findDirectories, false))
        names.push_back(task.getChildFile("comm").loadFileAsString().trim().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

bool ProgramProcess::stopped() const
{
    // The state follows the parenthesised name, which may itself hold spaces.
    const auto stat = juce::File("/proc/" + juce::String(pid) + "/stat").loadFileAsString();
    // For a stat line "1234 (K71 VT) T 1 ..." the text after the last ") " is "T 1 ...", so a
    // space or bracket in the name cannot shift the state field.
    return pid > 0 && !exitStatus && stat.fromLastOccurrenceOf(") ", false, false).startsWith("T");
}

bool ProgramProcess::pausing() const
{
    // Reads only the main thread's wchan, the name of the kernel function it sleeps in.
    return juce::File("/proc/" + juce::String(pid) + "/wchan")
        .loadFileAsString()
        .contains("nanosleep");
}

bool ProgramProcess::running()
{
    // Once the child is reaped, its pid is not waited on again.
    if (pid < 0 || exitStatus.has_value())
        return false;
    int status = 0;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 while the child runs and returns the pid once it has ended and
    // been reaped.
    if (wait4(pid, &status, WNOHANG, &usage) == pid)
    {
        // A death by a signal is reported as 128 plus the signal's number, as shells do: SIGKILL
        // (9) gives 137.
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // For example, 1 s 500000 µs of user time plus 250000 µs of system time gives 1.75.
        cpuUsed = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        return false;
    }
    return true;
}

std::optional<int> ProgramProcess::waitForExit(int timeoutMs)
{
    // pumpUntil polls running(), which does the reaping; the result is empty if the process still
    // runs at the timeout.
    k71test::pumpUntil([this] { return !running(); }, timeoutMs);
    return exitStatus;
}

std::string sim(const std::string& request)
{
    // Standard error is merged into the result, so the tool's failures show in what the caller
    // reads.
    return run(std::string(K71_SIM_TOOL_PATH) + " " + request + " 2>&1");
}

std::vector<std::string> reports()
{
    return lines(sim("reports"));
}

std::vector<std::string> writes()
{
    return lines(sim("writes"));
}

unsigned long findWindow(const std::string& title)
{
    // The title goes into a regular expression anchored at both ends, inside single quotes; only
    // the first match is used, and 0 means no visible window.
    for (const auto& line : lines(run("xdotool search --onlyvisible --name '^" + title + "$'")))
        return std::stoul(line);
    return 0;
}

std::size_t countWindows(const std::string& title)
{
    return lines(run("xdotool search --onlyvisible --name '^" + title + "$'")).size();
}

std::string windowName(unsigned long window)
{
    // Empty when xdotool prints nothing, as for a window that is gone.
    const auto text = lines(run("xdotool getwindowname " + std::to_string(window)));
    return text.empty() ? std::string() : text[0];
}

WindowGeometry geometry(unsigned long window)
{
    auto display = openDisplay();
    WindowGeometry result;
    ::Window root, child;
    int x, y;
    unsigned width, height, border, depth;
    // XGetGeometry gives a position relative to the parent, so the origin is translated to root
    // coordinates; on failure every field stays 0.
    if (XGetGeometry(display.get(), window, &root, &x, &y, &width, &height, &border, &depth))
    {
        XTranslateCoordinates(display.get(), window, root, 0, 0, &result.x, &result.y, &child);
        result.width = (int)width;
        result.height = (int)height;
    }
    return result;
}

juce::Rectangle<int> withFrame(unsigned long window)
{
    auto display = openDisplay();
    ::Window outer = window, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Climbs to the ancestor whose parent is the root, which is the frame a window manager adds
    // or, with none, the window itself; each step frees its list of children.
    while (XQueryTree(display.get(), outer, &root, &parent, &children, &count) && parent != root)
    {
        if (children != nullptr)
            XFree(children);
        children = nullptr;
        outer = parent;
    }
    if (children != nullptr)
        XFree(children);
    int x, y;
    unsigned width, height, border, depth;
    if (!XGetGeometry(display.get(), outer, &root, &x, &y, &width, &height, &border, &depth))
        return {};
    // The top level's position is already relative to the root; the border counts on both sides,
    // so 320 by 200 with border 1 gives 322 by 202.
    return {x, y, (int)(width + 2 * border), (int)(height + 2 * border)};
}

bool hasFocus(unsigned long window)
{
    auto display = openDisplay();
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display.get(), &focus, &revert);
    // None (0) and PointerRoot name no particular window; otherwise the focus is walked up through
    // its ancestors until it meets the window.
    while (focus != 0 && focus != PointerRoot && focus != window)
    {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display.get(), focus, &root, &parent, &children, &count))
            return false;
        if (children != nullptr)
            XFree(children);
        // A top-level window was reached without meeting the window, so the focus lies elsewhere.
        if (parent == root)
            return false;
        focus = parent;
    }
    return focus == window;
}

void prepareDisplay()
{
    auto display = openDisplay();
    for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
                             "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"})
        XInternAtom(display.get(), name, False);
    // Makes sure the server has made the atoms before the connection closes.
    XSync(display.get(), False);
}

void focusNothing()
{
    auto display = openDisplay();
    // With PointerRoot no window holds the focus; it follows the pointer instead.
    XSetInputFocus(display.get(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display.get(), False);
}

void requestClose(unsigned long window)
{
    auto display = openDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The message follows the ICCCM close protocol: the atom WM_DELETE_WINDOW, then a timestamp;
    // with an empty event mask it goes to the client that made the window.
    event.xclient.data.l[0] = (long)XInternAtom(display.get(), "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window, False, NoEventMask, &event);
    XSync(display.get(), False);
}

void click(unsigned long window, int x, int y)
{
    run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
        std::to_string(y) + " click 1");
}

void drag(unsigned long window, int x, int y, int toX, int toY)
{
    const std::string id = std::to_string(window);
    std::string command = "xdotool mousemove --window " + id + " " + std::to_string(x) + " " +
                          std::to_string(y) + " mousedown 1";
    // Four moves split the way evenly: from x 0 to 100 they go to 25, 50, 75 and 100, and the last
    // always lands on the target.
    for (int step = 1; step <= 4; ++step)
        command += " mousemove --window " + id + " " + std::to_string(x + (toX - x) * step / 4) +
                   " " + std::to_string(y + (toY - y) * step / 4);
    run(command + " mouseup 1");
}

int menuBarHeight()
{
    return PopupMenuLookandFeel().getDefaultMenuBarHeight();
}

namespace
{
int menuTitleCentre(int index)
{
    PopupMenuLookandFeel look;
    juce::MenuBarComponent bar;
    bar.setSize(320, menuBarHeight()); // the font follows the bar's height
    const int fileWidth = look.getMenuBarItemWidth(bar, 0, "File");
    // Index 0 gives the centre of "File"; any other index gives the centre of "Config" just after
    // it: widths 40 and 60 give 20 or 70.
    return index == 0 ? fileWidth / 2 : fileWidth + look.getMenuBarItemWidth(bar, 1, "Config") / 2;
}
} // namespace

bool chooseMenuItem(unsigned long window, int menuIndex, bool lastItem)
{
    click(window, menuTitleCentre(menuIndex), menuBarHeight() / 2);
    unsigned long popup = 0;
    // The popup is the visible window titled "menu".
    if (!k71test::pumpUntil([&] { return (popup = findWindow("menu")) != 0; }))
        return false;
    const auto menu = geometry(popup);
    // A menu takes no click in its first moments; click until it has taken one.
    for (int attempt = 0; attempt < 20 && findWindow("menu") != 0; ++attempt)
    {
        // Clicks 9 pixels in from the top or bottom edge; up to 20 tries of 250 ms each give the
        // menu about 5 s.
        click(popup, menu.width / 2, lastItem ? menu.height - 9 : 9);
        k71test::pumpUntil([] { return findWindow("menu") == 0; }, 250);
    }
    return findWindow("menu") == 0;
}

juce::File settingsFile()
{
    // The program's own settings options, so the file follows the HOME the test runs under.
    return panelSettingsOptions().getDefaultFile();
}

std::string setting(const juce::String& key)
{
    auto xml = juce::parseXML(settingsFile());
    if (xml == nullptr)
        return "<no file>";
    // The file has the PROPERTIES layout: one VALUE element per key, holding name and val
    // attributes.
    for (auto* value : xml->getChildWithTagNameIterator("VALUE"))
        if (value->getStringAttribute("name") == key)
            return value->getStringAttribute("val").toStdString();
    return "<missing>";
}

std::vector<std::string> runtimeEntries()
{
    std::vector<std::string> names;
    for (const auto& entry : juce::File(ipc::localsocket::endpointFolder("K71VT"))
                                 .findChildFiles(juce::File::findFilesAndDirectories, false))
        if (entry.getFileName().startsWith("K71VT"))
            names.push_back(entry.getFileName().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

bool storeWindowPosition(const juce::String& state)
{
    // The file is replaced whole, so every other setting is lost; false if the folder cannot be
    // made or the write fails.
    return settingsFile().getParentDirectory().createDirectory() &&
           settingsFile().replaceWithText(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
               "  <VALUE name=\"WindowPosition\" val=\"" +
               state + "\"/>\n</PROPERTIES>\n");
}

} // namespace e2e
