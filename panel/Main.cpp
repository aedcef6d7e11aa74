#include "panel/Main.h"

#include "desktop/WellFormedArguments.h"
#include "desktop/WindowStateRestore.h"
#include "desktop/X11Display.h"
#include "ipc/LaunchHandOver.h"
#include "panel/MainComponent.h"
#include "panel/ProgramName.h"
#include "panel/ResetCommandLine.h"
#include "panel/SettingsKeys.h"
#include "platform/Backend.h"
#include "widgets/PanelTypeface.h"

#include <cstdio>

namespace
{
constexpr int defaultWidth = 320;
constexpr int defaultHeight = 290;

MainComponent* panelOf(juce::DocumentWindow* window)
{
    return window != nullptr ? dynamic_cast<MainComponent*>(window->getContentComponent())
                             : nullptr;
}

void storeWindowPosition(MainComponent& panel, const juce::String& state)
{
    if (auto* settings = panel.appProperties.getUserSettings())
        settings->setValue(settingskeys::windowPosition, state);
}
} // namespace

//==============================================================================
// Off the desktop until initialise has given it its styles: see there.
VarneloApplication::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(name, juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false)
{
}

VarneloApplication::MainWindow::~MainWindow()
{
    // The window, its peer and the adapter keep a plain pointer to the constrainer.
    windowManagerAdapter.reset();
    setConstrainer(nullptr);
    boundsConstrainer.reset();
}

void VarneloApplication::MainWindow::closeButtonPressed()
{
    if (auto* panel = panelOf(this))
        storeWindowPosition(*panel, windowManagerAdapter->windowState());
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}

//==============================================================================
VarneloApplication::~VarneloApplication()
{
    lastWindowState.reset();
    mainWindow.reset();
    displayLoss.reset();
    handOverListener.reset();
    quitSignals.reset();
    queueWake.reset();
}

const juce::String VarneloApplication::getApplicationName()
{
    return programname::application;
}

const juce::String VarneloApplication::getApplicationVersion()
{
    return K71_VERSION;
}

bool VarneloApplication::moreThanOneInstanceAllowed()
{
    // The framework's own lock is one file for every user of the machine; the rule is
    // kept per user by initialiseApp instead.
    return true;
}

bool VarneloApplication::initialiseApp()
{
    makeArgumentsWellFormed();
    const auto name = getApplicationName();
    // Without a display the framework would go on with no windows to give: said before
    // anything of this run exists.
    if (frameworkDisplay() == nullptr)
    {
        std::fprintf(stderr, "%s: cannot open the X display \"%s\"\n", name.toRawUTF8(),
                     displayFrameworkTries().c_str());
        setApplicationReturnValue(1);
        return false;
    }
    instanceLock = std::make_unique<ipc::InstanceLock>(name.toStdString());
    const auto role = ipc::handOverOrRun(*instanceLock, name, getCommandLineParameters(),
                                         [](const std::string& line)
                                         { std::fprintf(stderr, "%s\n", line.c_str()); });
    if (role != ipc::LaunchRole::runs)
    {
        setApplicationReturnValue(role == ipc::LaunchRole::handedOver ? 0 : 1);
        return false;
    }
    // What the application class adds to the base's start-up is for macOS only.
    return juce::JUCEApplicationBase::initialiseApp();
}

void VarneloApplication::initialise(const juce::String& commandLine)
{
    // Before any text, or JUCE opens every font file on the machine; and
    // before any thread starts, as it sets the environment for a moment.
    findPanelTypeface();
    queueWake = std::make_unique<X11QueueWake>();
    displayLoss = std::make_unique<X11DisplayLoss>(getApplicationName().toStdString(),
                                                   [this] { displayLost(); });

    // Quit requests by signal take the road of the Close command.
    quitSignals = std::make_unique<QuitSignals>(getApplicationName().toStdString(),
                                                []
                                                {
                                                    if (auto* application =
                                                            juce::JUCEApplication::getInstance())
                                                        application->systemRequestedQuit();
                                                });
    // Early, so that a later launch finds it: what it sends waits in the message queue
    // until the window exists.
    handOverListener = std::make_unique<ipc::InstanceHandOverListener>(
        getApplicationName(),
        [this](const juce::String& laterCommandLine) { anotherInstanceStarted(laterCommandLine); });

    platform::startBackend(getApplicationName().toStdString());

    const bool reset = isResetCommandLine(commandLine);

    auto window = std::make_unique<MainWindow>(programname::mainWindowTitle());
    window->setUsingNativeTitleBar(true);
    auto* panel = new MainComponent();
    window->setContentOwned(panel, true);

    window->boundsConstrainer = std::make_unique<BorderBoundsConstrainer>();
    installMainWindowConstrainer(*window, *window->boundsConstrainer);
    window->windowManagerAdapter = std::make_unique<WindowManagerAdapter>(
        *window, *window->boundsConstrainer,
        ContentFrame{window->boundsConstrainer->frameBorder, window->boundsConstrainer->extraTop});

    if (reset)
        storeWindowPosition(*panel, {});
    juce::String storedPosition;
    if (auto* settings = panel->appProperties.getUserSettings())
        storedPosition = settings->getValue(settingskeys::windowPosition, {});

    window->setResizable(true, true);
    // The native window is made here, once, with its final styles. JUCE 7.0.5 on X makes a
    // new one for each style change of a window on the desktop and maps it (its toFront),
    // shown or not: a window put on the desktop before its styles are set is mapped before
    // it is shown, then unmapped, destroyed and mapped again.
    window->addToDesktop();
    // The first picture before the window is mapped, and before its place is set: the
    // adapter writes its hints after every move, so the last ones before the map are its.
    makeFirstPicture(*window);
    if (!restoreWindowState(*window, storedPosition, *window->windowManagerAdapter) || reset)
    {
        window->setSize(defaultWidth, defaultHeight);
        window->centreWithSize(window->getWidth(), window->getHeight());
    }
    window->setVisible(true);
    mainWindow = std::move(window);
    lastWindowState =
        std::make_unique<LastWindowState>(*mainWindow, *mainWindow->windowManagerAdapter);

    if (reset)
    {
        panel->setFactoryDefaults();
        storeWindowPosition(*panel, {});
    }
}

void VarneloApplication::anotherInstanceStarted(const juce::String& commandLine)
{
    auto* panel = panelOf(mainWindow.get());
    if (panel == nullptr)
        return;

    if (isResetCommandLine(commandLine))
    {
        panel->setFactoryDefaults();
        storeWindowPosition(*panel, {});
        panel->centreWithSize(panel->getWidth(), panel->getHeight());
    }

    panel->setVisible(true);
    mainWindow->setVisible(true);
    if (!juce::SystemStats::isRunningInAppExtensionSandbox())
        mainWindow->toFront(true);
}

void VarneloApplication::systemRequestedQuit()
{
    // Before the loop stops: a launch that was told "ok" is acted on by this loop, and a
    // later one finds nobody and starts once this instance has ended.
    if (handOverListener != nullptr)
        handOverListener->stopTakingLaunches();
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

void VarneloApplication::shutdown()
{
    if (mainWindow == nullptr)
        return; // a later launch, or a start that did not get this far

    // A quit by the framework's own SIGINT handler stops the loop without the call above.
    if (handOverListener != nullptr)
        handOverListener->stopTakingLaunches();

    // The settings first, into the file: nothing after this may keep them from it.
    const auto state = mainWindow->windowManagerAdapter->windowState();
    if (auto* panel = panelOf(mainWindow.get()))
    {
        storeWindowPosition(*panel, state);
        panel->settingsSaver.saveNow();
    }

    // No device event may reach the panel while it is taken down.
    platform::stopBackend();
    lastWindowState.reset();
    mainWindow.reset();
    displayLoss.reset();
    handOverListener.reset();
    queueWake.reset();
}

// Inside Xlib, the server gone: what a quit saves, from what the panel holds, with the
// window's place as last known.
void VarneloApplication::displayLost()
{
    if (auto* panel = panelOf(mainWindow.get()); panel != nullptr && lastWindowState != nullptr)
    {
        if (panel->deviceAttached)
            panel->saveProperties();
        storeWindowPosition(*panel, lastWindowState->lastKnown());
        panel->settingsSaver.saveNow();
    }
    if (handOverListener != nullptr)
        handOverListener->stopTakingLaunches();
    // The lock goes with the process.
    platform::stopBackend();
}

START_JUCE_APPLICATION(VarneloApplication)
