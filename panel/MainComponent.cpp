/*
 * Builds the control panel for an audio device: image buttons, two stereo fader groups, level
 * labels and a menu bar drawn over a background picture, with switches kept in a per-user settings
 * file. Device events reach OnApiCallback, possibly on another thread, and are carried to the
 * message thread, where deliverDeviceEvent checks them against a serial before handleDeviceEvent
 * acts, so a panel that is gone is never reached. A plug event enables the controls, resends the
 * stored switches and starts a read-back; readBack then copies rate, source, levels and mutes from
 * the device into the controls. Button clicks and fader messages write device properties or
 * channel-status reports, and a short user-edit countdown keeps read-backs from pulling back what
 * the user just moved. Each countdown goes through startCountdown and countdownEnded, so an early
 * timer tick waits out the rest of its time.
 */
#include "panel/MainComponent.h"

#include "desktop/AlwaysOnTopInPlace.h"
#include "desktop/SettingsFileCare.h"
#include "desktop/SettingsLocation.h"
#include "panel/DeviceAddresses.h"
#include "panel/LevelText.h"
#include "panel/PanelLayout.h"
#include "panel/SettingsKeys.h"
#include "panel/mac_call.h"
#include "resources/BinaryData.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace
{
// Which panel device events are for: 0 while there is none.
std::atomic<std::uint64_t> livePanelSerial{0};
// Counts every panel made, so each construction gets a fresh nonzero serial; it never goes down,
// so a new panel at a reused address still has a serial different from calls posted for the old
// one.
std::uint64_t panelsMade = 0; // message thread only

// Watched by the menu model and the source of the panel's key mappings; no
// command is registered with it.
std::unique_ptr<juce::ApplicationCommandManager> applicationCommandManager;

// Looks up embedded artwork by its index in the table below; an index out of range, or a slot with
// no data, gives a null image, which callers test with isValid. Images come through the image
// cache, so repeated calls for one index reuse one decoded picture.
juce::Image panelImage(int number)
{
    struct Artwork
    {
        const char* data;
        int size;
    };
// Pairs each embedded data block with its size by pasting the number into both names.
#define K71_ARTWORK(n)                                                                             \
    {                                                                                              \
        DEDEVUZIZ::temp_binary_data_##n, DEDEVUZIZ::temp_binary_data_##n##Size                     \
    }
    // Indexed by artwork number; a slot holding a null pointer has no picture and yields an empty
    // image.
    static const Artwork table[] = {
        K71_ARTWORK(0),  K71_ARTWORK(1),  K71_ARTWORK(2),  K71_ARTWORK(3),  K71_ARTWORK(4),
        K71_ARTWORK(5),  K71_ARTWORK(6),  K71_ARTWORK(7),  K71_ARTWORK(8),  {nullptr, 0},
        K71_ARTWORK(10), K71_ARTWORK(11), K71_ARTWORK(12), K71_ARTWORK(13), K71_ARTWORK(14),
        K71_ARTWORK(15), K71_ARTWORK(16), K71_ARTWORK(17), K71_ARTWORK(18), K71_ARTWORK(19),
        {nullptr, 0},    K71_ARTWORK(21), K71_ARTWORK(22), K71_ARTWORK(23), K71_ARTWORK(24),
        K71_ARTWORK(25), K71_ARTWORK(26), K71_ARTWORK(27), K71_ARTWORK(28), K71_ARTWORK(29),
        K71_ARTWORK(30), K71_ARTWORK(31), K71_ARTWORK(32), K71_ARTWORK(33),
    };
#undef K71_ARTWORK
    // For example a number equal to the table's length, or one that lands on an empty slot,
    // returns a null image instead of reading past the table or decoding nothing.
    if (number < 0 || number >= (int)std::size(table) || table[number].data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory(table[number].data, table[number].size);
}

// A failed read leaves the preset.
template <typename Value>
Value readProperty(AudioObjectID object, const AudioObjectPropertyAddress& address, Value preset)
{
    // The size handed to the call is the value's own size, and the value starts as preset, so the
    // result is either what the device wrote or the preset.
    UInt32 size = sizeof(Value);
    Value value = preset;
    AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &value);
    return value;
}

// Sends the value's raw bytes as the property data, with no qualifier; no status comes back, so
// callers learn what the device took only from a later read.
template <typename Value>
void writeProperty(AudioObjectID object, const AudioObjectPropertyAddress& address, Value value)
{
    AudioObjectSetPropertyData(object, &address, 0, nullptr, sizeof(Value), &value);
}

// Any stored text other than a case-insensitive true counts as off, and a missing key reads as
// false; for example TRUE is on and 1 is off.
bool readSettingsSwitch(juce::PropertiesFile& settings, const juce::String& key)
{
    return settings.getValue(key, "false").toLowerCase() == "true";
}

// Gives exactly the texts readSettingsSwitch accepts, so a saved switch reads back as the same
// state.
juce::String settingsSwitchText(bool on)
{
    return on ? "true" : "false";
}

// Detaches the meter from its source and drops its shown level, so nothing stale is read while the
// panel is dark or being taken down.
void clearMeter(LevelMeter2& meter)
{
    meter.levelSource = nullptr;
    meter.currentLevel = 0;
}

// Listeners run on a change of state, this panel's buttonClicked among them, so the matching
// device write follows.
void switchWithNotification(juce::Button& button, bool on)
{
    button.setToggleState(on, juce::sendNotification);
}

// Changes only what the button shows: no listener runs and nothing is written to the device, which
// suits states that came from the device itself.
void switchSilently(juce::Button& button, bool on)
{
    button.setToggleState(on, juce::dontSendNotification);
}
} // namespace

// Options for the per-user settings file, used by the panel and by the preset-path lookup, so both
// open the same file.
juce::PropertiesFile::Options panelSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = settingskeys::settingsName;
    options.filenameSuffix = ".settings";
    options.folderName = settingsFolder(settingskeys::settingsName).getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // A change is written to disk by the properties file only after 3000 ms pass without another
    // change.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    // A settings file that is a symbolic link (as dotfile managers make) stays one: what
    // is read, and replaced by each save, is the file it points to.
    if (const auto file = options.getDefaultFile(), target = linkedTarget(file); target != file)
        nameFileInOptions(options, target);
    return options;
}

//==============================================================================
MainComponent::MainComponent()
    : button32(std::make_unique<juce::ImageButton>("32")),
      button44(std::make_unique<juce::ImageButton>("44")),
      button48(std::make_unique<juce::ImageButton>("48")),
      buttonAnalog(std::make_unique<juce::ImageButton>("Analog")),
      buttonDigital(std::make_unique<juce::ImageButton>("Digital")),
      buttonPro(std::make_unique<juce::ImageButton>("Pro")),
      buttonCon(std::make_unique<juce::ImageButton>("Con")),
      buttonCopy(std::make_unique<juce::ImageButton>("Copy")),
      buttonNoneCopy(std::make_unique<juce::ImageButton>("NoneCopy")),
      buttonLink(std::make_unique<juce::ImageButton>("LINK")),
      buttonMuteIn(std::make_unique<juce::ImageButton>("MuteIn")),
      buttonMuteOut(std::make_unique<juce::ImageButton>("MuteOut")),
      buttonToggleMonitoring(std::make_unique<juce::ImageButton>("buttonToggleMonitoring")),
      sliderGroupIn(std::make_unique<SliderStereoGroup>("sliderGroupIn", 0)),
      sliderGroupOut(std::make_unique<SliderStereoGroup>("sliderGroupOut", 0)),
      levelLabelIn(std::make_unique<juce::Label>()),
      levelLabelInRight(std::make_unique<juce::Label>()),
      levelLabelOut(std::make_unique<juce::Label>()),
      levelLabelOutRight(std::make_unique<juce::Label>()),
      levelMeter1(std::make_unique<LevelMeter2>()), levelMeter2(std::make_unique<LevelMeter2>()),
      levelMeter3(std::make_unique<LevelMeter2>()), levelMeter4(std::make_unique<LevelMeter2>()),
      menuBar(std::make_unique<juce::MenuBarComponent>(this)),
      menuBarLook(std::make_unique<PopupMenuLookandFeel>())
{
    // Settings come first: the file is prepared before the saver watches it, and handleAttach
    // reads its switches from it.
    appProperties.setStorageParameters(panelSettingsOptions());
    // The saver gets the negation of saveable, so true tells it the file cannot be saved.
    const bool saveable =
        prepareSettingsFile(appProperties.getStorageParameters().getDefaultFile());
    settingsSaver.watch(appProperties, !saveable);

    // The command manager is shared by every panel of this process and made only by the first one;
    // the destructor resets it.
    if (applicationCommandManager == nullptr)
        applicationCommandManager = std::make_unique<juce::ApplicationCommandManager>();
    // Key presses on the panel reach the shared manager's key mappings.
    addKeyListener(applicationCommandManager->getKeyMappings());
    setApplicationCommandManagerToWatch(applicationCommandManager.get());

    // No user edit yet, so the first read-back may set the faders.
    userEditInProgress = false;
    addAndMakeVisible(*menuBar);
    // A private copy of the background; resized replaces it with a picture scaled to the panel.
    backgroundImage = panelImage(panellayout::artwork::background).createCopy();

    // No system menu bar here: the menus show in the panel's own bar, which
    // takes the height its look asks for.
    menuBarHeight = menuBarLook->getDefaultMenuBarHeight();
    menuBar->setLookAndFeel(menuBarLook.get());
    // The panel itself is the menu model: getMenuBarNames, getMenuForIndex and menuItemSelected
    // answer the bar.
    menuBar->setModel(this);

    looplineWindow.reset();

    aboutWindow = std::make_unique<AboutWindow>();
    // Made once here and shown by showAboutDialog; enabledButtons hides it whenever the panel goes
    // dark.
    aboutDialog = createAboutDialog(aboutWindow.get());
    // The routing pieces (cutLooplineArtworkPieces) are for a routing dialog;
    // none is built, so none is cut.

    // Without a decodable background the layout keeps the artwork's own size.
    designWidth = backgroundImage.isValid() ? backgroundImage.getWidth() : panellayout::designWidth;
    designHeight =
        backgroundImage.isValid() ? backgroundImage.getHeight() : panellayout::designHeight;
    // The panel is the design size plus the bar on top; for example a 640 by 400 background with a
    // 24-high bar gives a 640 by 424 panel, the artwork starting just below the bar.
    setSize((int)designWidth, (int)designHeight + menuBarHeight);

    // Buttons with the same nonzero radio id exclude one another: the three rates, analog and
    // digital, pro and consumer, copy and no-copy; 0 leaves a button to toggle alone, as the
    // mutes, monitoring and link do.
    setUpImageButton(*button32, 1001);
    setUpImageButton(*button44, 1001);
    setUpImageButton(*button48, 1001);
    setUpImageButton(*buttonMuteOut, 0);
    setUpImageButton(*buttonMuteIn, 0);
    setUpImageButton(*buttonAnalog, 1101);
    setUpImageButton(*buttonDigital, 1101);
    setUpImageButton(*buttonPro, 1201);
    setUpImageButton(*buttonCon, 1201);
    setUpImageButton(*buttonCopy, 1301);
    setUpImageButton(*buttonNoneCopy, 1301);

    sliderLookIn.setImagPathAndSize(nullptr, 0, nullptr, 0, 0, 0);
    sliderLookOut.setImagPathAndSize(nullptr, 0, nullptr, 0, 0, 0);

    setUpImageButton(*buttonToggleMonitoring, 0);
    setUpImageButton(*buttonLink, 0);
    // Link starts on without notifying; enabledButtons keeps it hidden and disabled.
    switchSilently(*buttonLink, true);

    sliderGroupIn->setName("sliderGroupIn");
    sliderGroupOut->setName("sliderGroupOut");
    namespace faders = panellayout::faders;
    // Both groups get one layout: left and right faders share a y and a size and differ only in x.
    for (auto* group : {sliderGroupIn.get(), sliderGroupOut.get()})
    {
        group->sliderBaseLayout = {faders::faderLength, faders::faderWidth,  faders::leftFaderX,
                                   faders::faderY,      faders::faderLength, faders::faderWidth,
                                   faders::rightFaderX, faders::faderY};
        group->leftSliderBounds = {faders::leftFaderX, faders::faderY, faders::faderLength,
                                   faders::faderWidth};
        group->rightSliderBounds = {faders::rightFaderX, faders::faderY, faders::faderLength,
                                    faders::faderWidth};
    }
    // The panel listens to each fader directly, so sliderValueChanged sees moves of all four.
    for (auto* group : {sliderGroupIn.get(), sliderGroupOut.get()})
    {
        group->leftSlider.addListener(this);
        group->rightSlider.addListener(this);
    }
    // Input faders span -40 to 12 and output faders -55 to 0; each group is placed at its own
    // design x.
    setUpFaderGroup(*sliderGroupIn, -40.0, 12.0, sliderLookIn, faders::inputGroupX);
    setUpFaderGroup(*sliderGroupOut, -55.0, 0.0, sliderLookOut, faders::outputGroupX);

    addAndMakeVisible(*levelLabelIn);
    addAndMakeVisible(*levelLabelOut);
    for (auto* label : {levelLabelIn.get(), levelLabelOut.get()})
        label->setColour(juce::Label::textColourId, juce::Colours::black);
    for (auto* label : {levelLabelIn.get(), levelLabelOut.get(), levelLabelInRight.get(),
                        levelLabelOutRight.get()})
        label->setText("", juce::dontSendNotification);
    // All four labels share dBLabelLook; the destructor takes it off each label before the labels
    // go.
    for (auto* label : {levelLabelIn.get(), levelLabelInRight.get(), levelLabelOut.get(),
                        levelLabelOutRight.get()})
        label->setLookAndFeel(&dBLabelLook);
    levelLabelIn->setJustificationType(juce::Justification::left);
    levelLabelOut->setJustificationType(juce::Justification::left);

    // The panel starts dark, as with no device, until a plugged event calls handleAttach.
    enabledButtons(false);

    // Last: from here on device events can reach the panel.
    livePanelSerial = ++panelsMade;
    // OnApiCallback returns at once while userData is null, which is the first thing the
    // destructor restores.
    mydeviceStruct.userData = this;
    mydeviceStruct.eventCallback = &MainComponent::OnApiCallback;
    // Registration comes after everything the handlers touch exists, since an event may arrive as
    // soon as it is made.
    RegisterDeviceCallBacks();

    // One layout pass now places every control and scales the background at the constructor's
    // size.
    resized();
    startTimer(idleTimer, 1500);
}

// Makes the button a toggle, adds and shows it, joins a radio group only for a nonzero id, and has
// this panel listen, so every click lands in buttonClicked.
void MainComponent::setUpImageButton(juce::ImageButton& button, int radioGroup)
{
    button.setClickingTogglesState(true);
    addAndMakeVisible(button);
    if (radioGroup != 0)
        button.setRadioGroupId(radioGroup);
    button.addListener(this);
    button.setEnabled(true);
}

// Gives a group its range, look and two fully transparent colours, and listens for the action
// messages that actionListenerCallback handles.
void MainComponent::setUpFaderGroup(SliderStereoGroup& group, double minimum, double maximum,
                                    TavrinSliderLookAndFeel& look, int designX)
{
    addAndMakeVisible(group);
    group.configSliders({minimum, maximum}, 0.0, 0.0, 0.0, look,
                        juce::Colour::fromRGB(0x96, 0x97, 0x98).withAlpha((juce::uint8)0),
                        juce::Colour::fromRGB(0x16, 0x18, 0x1A).withAlpha((juce::uint8)0));
    group.addActionListener(this);
    // The bar above the panel is added by menuOffset, so the design y stays
    // the slot's own y on the background.
    namespace faders = panellayout::faders;
    group.groupBaseBounds = {faders::groupHeight, faders::groupWidth, designX, faders::groupY};
    group.menuOffset = menuBarHeight;
    group.setSize(faders::groupWidth, faders::groupHeight);
    // Placed below the bar here; resized moves it again to scaled bounds.
    group.setTopLeftPosition(designX, faders::groupY + menuBarHeight);
}

// Takes the panel down in order: device events are cut off first, then the device state is saved
// and the interface closed, then the settings written, then children released before the looks
// they use and the shared command manager.
MainComponent::~MainComponent()
{
    // A late device event, for example from the audio notification thread,
    // must find no panel.
    mydeviceStruct.eventCallback = nullptr;
    mydeviceStruct.userData = nullptr;
    // With the serial at 0, any call already posted fails the match in deliverDeviceEvent and does
    // nothing.
    livePanelSerial = 0;

    // While dark, enabledButtons has switched the format and copy buttons off, so saving only with
    // a device attached keeps the stored switches as the device last had them.
    if (deviceAttached)
    {
        saveProperties();
        if (ghidInterface != nullptr)
            IOHIDDeviceClose(ghidInterface, 0);
        ghidInterface = nullptr;
        deviceAttached = false;
    }
    // Ours, so that a failure is said; the framework's at destruction is not.
    settingsSaver.saveNow();

    looplineDialog.reset();
    looplineWindow.reset();

    // Open menus of the bar are closed before the bar and its look are destroyed.
    juce::PopupMenu::dismissAllActiveMenus();

    // Looks are taken off the bar and the groups before menuBarLook and the groups go, so none is
    // left using a deleted look.
    menuBar->setLookAndFeel(nullptr);
    sliderGroupIn->removeLookAndFeel();
    sliderGroupOut->removeLookAndFeel();

    sliderGroupIn.reset();
    sliderGroupOut.reset();
    menuBar.reset();

    // The dialog only refers to its content weakly, so it deletes nothing more.
    aboutWindow.reset();
    aboutDialog.reset();

    // Meters lose their source before they are destroyed.
    for (auto* meter : {levelMeter1.get(), levelMeter2.get(), levelMeter3.get(), levelMeter4.get()})
        clearMeter(*meter);
    levelMeter1.reset();
    levelMeter2.reset();
    levelMeter3.reset();
    levelMeter4.reset();

    button32.reset();
    button44.reset();
    button48.reset();
    buttonAnalog.reset();
    buttonDigital.reset();
    buttonCon.reset();
    buttonPro.reset();
    buttonCopy.reset();
    buttonNoneCopy.reset();
    buttonLink.reset();

    menuBarLook.reset();

    for (auto* label : {levelLabelIn.get(), levelLabelInRight.get(), levelLabelOut.get(),
                        levelLabelOutRight.get()})
        label->setLookAndFeel(nullptr);
    levelLabelIn.reset();
    levelLabelInRight.reset();
    levelLabelOut.reset();
    levelLabelOutRight.reset();

    buttonMuteIn.reset();
    buttonMuteOut.reset();
    buttonToggleMonitoring.reset();

    // The bar's watcher and the key listener are unhooked before the shared manager is reset; a
    // panel made later makes a new one.
    setApplicationCommandManagerToWatch(nullptr);
    if (applicationCommandManager != nullptr)
        removeKeyListener(applicationCommandManager->getKeyMappings());
    applicationCommandManager.reset();
}

void MainComponent::visibilityChanged() {}

//==============================================================================
void MainComponent::enabledButtons(bool on)
{
    // Device controls are enabled only with a device but shown in both cases, so the dark panel
    // still shows its artwork.
    juce::Button* const controls[] = {
        button44.get(),     button48.get(),     button32.get(),       buttonMuteOut.get(),
        buttonMuteIn.get(), buttonAnalog.get(), buttonDigital.get(),  buttonPro.get(),
        buttonCon.get(),    buttonCopy.get(),   buttonNoneCopy.get(), buttonToggleMonitoring.get(),
    };
    for (auto* button : controls)
        button->setEnabled(on);
    for (auto* button : controls)
        button->setVisible(true);

    // Faders are hidden as well as disabled while dark; sliderValueChanged and setLevelLabels test
    // isEnabled so no levels show then.
    for (auto* group : {sliderGroupIn.get(), sliderGroupOut.get()})
    {
        group->setEnabled(on);
        group->setVisible(on);
    }

    // Going dark also hides the About dialog and clears every switch, label and meter without
    // notification, so nothing is written to the absent device.
    if (!on)
    {
        aboutDialog->setVisible(false);

        for (auto* button :
             {buttonAnalog.get(), buttonDigital.get(), buttonPro.get(), buttonCon.get(),
              buttonCopy.get(), buttonNoneCopy.get(), button44.get(), button48.get(),
              button32.get(), buttonMuteOut.get(), buttonMuteIn.get()})
            switchSilently(*button, false);

        for (auto* label : {levelLabelIn.get(), levelLabelOut.get(), levelLabelInRight.get(),
                            levelLabelOutRight.get()})
            label->setText("", juce::dontSendNotification);

        for (auto* meter :
             {levelMeter1.get(), levelMeter2.get(), levelMeter3.get(), levelMeter4.get()})
            clearMeter(*meter);
    }

    buttonMuteIn->setEnabled(on);
    buttonMuteOut->setEnabled(on);
    buttonToggleMonitoring->setEnabled(on);
    // Link and all four meters stay hidden and disabled whatever on is.
    buttonLink->setVisible(false);
    buttonLink->setEnabled(false);
    for (auto* meter : {levelMeter3.get(), levelMeter4.get(), levelMeter1.get(), levelMeter2.get()})
    {
        meter->setEnabled(false);
        meter->setVisible(false);
    }
}

//==============================================================================
void MainComponent::OnApiCallback(void* userData, void*, TAVRIN_CallbackEvent event)
{
    // An event with no panel attached is dropped.
    if (userData == nullptr)
        return;

    // Already on the message thread, the event is delivered at once with the current serial.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        deliverDeviceEvent(userData, livePanelSerial, event);
        return;
    }

    // From another thread (the audio notification thread) the event is posted rather
    // than handled under the message-manager lock, whose hand-back to a waiting thread
    // races with that thread's return. The caller never waits for the message thread,
    // so quitting never waits on it; posted calls run in the order they were posted.
    // The serial tells this panel from a later one that the allocator puts at its address.
    juce::MessageManager::callAsync([userData, event, serial = livePanelSerial.load()]
                                    { deliverDeviceEvent(userData, serial, event); });
}

// Both checks must pass: the registered userData must still be this pointer and the live serial
// must equal the captured one; for example a call posted with serial 3 is dropped once that panel
// is destroyed (serial 0) or replaced (serial 4).
void MainComponent::deliverDeviceEvent(void* userData, std::uint64_t panelSerial,
                                       TAVRIN_CallbackEvent event)
{
    // Message thread only, like the teardown: a call posted before the panel went
    // finds it gone.
    if (mydeviceStruct.userData.load() != userData || livePanelSerial != panelSerial)
        return;

    static_cast<MainComponent*>(userData)->handleDeviceEvent(event);
}

void MainComponent::handleDeviceEvent(TAVRIN_CallbackEvent event)
{
    switch (event)
    {
    // A property change is not read at once: it restarts a 50 ms read-back, so a burst of changes
    // leads to one readBack after the last of them.
    case TAVRIN_CB_PROPERTY_CHANGED:
        startCountdown(readBackTimer, 50);
        break;
    case TAVRIN_CB_UNPLUGGED:
        handleDetach();
        break;
    case TAVRIN_CB_PLUGGED:
        handleAttach();
        break;
    // Power events need nothing from the panel.
    case TAVRIN_CB_WILL_SLEEP:
    case TAVRIN_CB_WILL_POWER_ON:
    case TAVRIN_CB_HAS_POWERED_ON:
        break;
    }
}

void MainComponent::handleDetach()
{
    // Saved first, while the buttons still show the device's state.
    saveProperties();
    enabledButtons(false);
    // A read-back still due would read the zeroed ids into the dark panel.
    stopTimer(readBackTimer);

    // deviceAttached guards the close, so a second unplug, or one with no plug before it, closes
    // nothing.
    if (deviceAttached)
    {
        if (ghidInterface != nullptr)
            IOHIDDeviceClose(ghidInterface, 0);
        ghidInterface = nullptr;
        deviceAttached = false;
    }
}

void MainComponent::handleAttach()
{
    // Controls come on before the labels are set, since setLevelLabels writes nothing while the
    // groups are disabled.
    enabledButtons(true);
    setLevelLabels();
    deviceAttached = true;
    hw_sendReport(AttachReport());

    // The three switches come from what saveProperties stored at the last detach or teardown; a
    // missing key reads as off.
    auto& settings = *appProperties.getUserSettings();
    const bool monitoring = readSettingsSwitch(settings, settingskeys::monitoring);
    const bool consumerFormat = readSettingsSwitch(settings, settingskeys::consumerFormat);
    const bool copyPermitted = readSettingsSwitch(settings, settingskeys::copyPermitted);

    // The device cannot report these switches, so each is sent again even
    // when the button already shows it.
    monitoringOn = monitoring ? 1 : 0;
    switchWithNotification(*buttonToggleMonitoring, monitoring);
    // setToggleState notifies only on a change of state, so this direct call is what sends the
    // report when the button already showed the stored state; on a change the report goes out
    // twice.
    buttonClicked(buttonToggleMonitoring.get());

    // Example: a stored consumer format sets proConFlag to 1 and turns buttonCon on, and its radio
    // group turns buttonPro off.
    proConFlag = consumerFormat ? 1 : 0;
    auto& formatButton = consumerFormat ? *buttonCon : *buttonPro;
    switchWithNotification(formatButton, true);
    buttonClicked(&formatButton);

    copyNoneFlag = copyPermitted ? 1 : 0;
    auto& copyButton = copyPermitted ? *buttonCopy : *buttonNoneCopy;
    switchWithNotification(copyButton, true);
    buttonClicked(&copyButton);

    // A read-back 200 ms later fills rate, source, levels and mutes from the device.
    startCountdown(readBackTimer, 200);
    repaint();
}

void MainComponent::timerCallback(int timerID)
{
    switch (timerID)
    {
    // The user edit ends only when its whole countdown has passed; from then read-backs set the
    // faders again.
    case userEditTimer:
        if (!countdownEnded(userEditTimer))
            break;
        stopTimer(userEditTimer);
        userEditInProgress = false;
        break;
    case hideTimer:
        stopTimer(hideTimer);
        if (auto* parent = getParentComponent())
            parent->setVisible(false);
        setVisible(false);
        break;
    // Stops itself at its first tick.
    case spareTimer:
        stopTimer(spareTimer);
        break;
    // A read-back runs once per countdown, then the timer stays stopped until startCountdown is
    // called again.
    case readBackTimer:
        if (!countdownEnded(readBackTimer))
            break;
        // Without an interface there is nothing to read: the ids are 0.
        if (deviceAttached)
            readBack();
        stopTimer(readBackTimer);
        break;
    default:
        break;
    }
}

// JUCE 7.0.5 counts a restarted timer from its own last tick, so it can fire
// early; the panel keeps the deadline and waits out the rest.
void MainComponent::startCountdown(int timerID, int intervalMs)
{
    // Deadlines sit in an array indexed by the id's distance from userEditTimer. The sum wraps
    // with the millisecond counter: a counter at 4294967290 plus 50 gives a deadline of 44.
    countdownDeadlines[(size_t)(timerID - userEditTimer)] =
        juce::Time::getMillisecondCounter() + (juce::uint32)intervalMs;
    startTimer(timerID, intervalMs);
}

bool MainComponent::countdownEnded(int timerID)
{
    const auto deadline = countdownDeadlines[(size_t)(timerID - userEditTimer)];
    // The unsigned difference cast to int stays right across the wrap: a deadline of 44 with the
    // counter at 4294967290 gives 50.
    const auto remaining = (int)(deadline - juce::Time::getMillisecondCounter());
    // An early tick re-arms the timer for just the remainder; for example a tick 30 ms into a 50
    // ms countdown restarts it for 20 ms and returns false.
    if (remaining <= 0)
        return true;
    startTimer(timerID, remaining);
    return false;
}

void MainComponent::readBack()
{
    // Only an exact match switches a rate button; any other rate leaves them as they were.
    const double rate = getDeviceSampleRate();
    if (rate == 44100.0)
        switchSilently(*button44, true);
    else if (rate == 48000.0)
        switchSilently(*button48, true);
    else if (rate == 32000.0)
        switchSilently(*button32, true);

    // The menu is rebuilt so its rate ticks follow the buttons.
    menuItemsChanged();

    const auto source = readProperty<UInt32>(gInAudioObjectID, deviceaddress::inputSource, 0);
    // When the source button was off, the notification runs buttonClicked, which writes the same
    // source back and sends channel status; the direct call sends status in every case.
    if (source == audioDataSourceDigital)
    {
        switchWithNotification(*buttonDigital, true);
        inputSourceIndex = 1;
        sendChannelStatus();
    }
    else if (source == audioDataSourceAnalog)
    {
        inputSourceIndex = 0;
        switchWithNotification(*buttonAnalog, true);
        sendChannelStatus();
    }

    // While the user moves faders or mutes, levels and mutes are not read back, so a value the
    // device has not yet taken does not snap the control back.
    if (userEditInProgress)
        return;

    // A failed read gives 0.
    auto readLevel = [](AudioObjectID device, const AudioObjectPropertyAddress& address)
    { return (double)readProperty<float>(device, address, 0.0f); };
    const double inLeft = readLevel(gInAudioObjectID, deviceaddress::inputVolumeLeft);
    const double inRight = readLevel(gInAudioObjectID, deviceaddress::inputVolumeRight);
    sliderGroupIn->setLevels(inLeft, inRight);
    const double outLeft = readLevel(gOutAudioObjectID, deviceaddress::outputVolumeLeft);
    const double outRight = readLevel(gOutAudioObjectID, deviceaddress::outputVolumeRight);
    sliderGroupOut->setLevels(outLeft, outRight);

    const auto outMute = readProperty<UInt32>(gOutAudioObjectID, deviceaddress::outputMute, 0);
    switchSilently(*buttonMuteOut, outMute != 0);
    const auto inMute = readProperty<UInt32>(gInAudioObjectID, deviceaddress::inputMute, 0);
    switchSilently(*buttonMuteIn, inMute != 0);
}

double MainComponent::getDeviceSampleRate()
{
    return hw_channelStatusRate();
}

void MainComponent::sendChannelStatus()
{
    // The flags combine the current format and copy choices, which their buttons set before
    // calling this.
    const auto flags = ChannelStatusFlagByte(proConFlag, copyNoneFlag);
    // Also without a HID device: the rate rule may bring both directions to
    // the output's rate.
    const auto rateCode = ChannelStatusRateCode(getDeviceSampleRate());
    if (ghidInterface != nullptr)
        hw_sendReport(ChannelStatusReport(flags, rateCode));
}

//==============================================================================
void MainComponent::buttonClicked(juce::Button* button)
{
    // Each branch acts on the device for one control; a click on any other button does nothing.
    if (button == button44.get())
    {
        hw_setSampleRate(44100.0);
    }
    else if (button == button48.get())
    {
        hw_setSampleRate(48000.0);
    }
    else if (button == button32.get())
    {
        hw_setSampleRate(32000.0);
    }
    else if (button == buttonMuteOut.get())
    {
        // The user edit is marked before the write and the 50 ms countdown starts after it, so a
        // read-back in that window leaves the mute buttons as the user set them.
        userEditInProgress = true;
        writeProperty<UInt32>(gOutAudioObjectID, deviceaddress::outputMute,
                              button->getToggleState() ? 1 : 0);
        startCountdown(userEditTimer, 50);
    }
    else if (button == buttonMuteIn.get())
    {
        userEditInProgress = true;
        writeProperty<UInt32>(gInAudioObjectID, deviceaddress::inputMute,
                              button->getToggleState() ? 1 : 0);
        startCountdown(userEditTimer, 50);
    }
    else if (button == buttonAnalog.get())
    {
        // The source is stored and written, then channel status is resent, since the report is
        // built from the flags and the rate.
        inputSourceIndex = 0;
        writeProperty<UInt32>(gInAudioObjectID, deviceaddress::inputSource, audioDataSourceAnalog);
        sendChannelStatus();
    }
    else if (button == buttonDigital.get())
    {
        inputSourceIndex = 1;
        writeProperty<UInt32>(gInAudioObjectID, deviceaddress::inputSource, audioDataSourceDigital);
        sendChannelStatus();
    }
    else if (button == buttonPro.get())
    {
        // Format and copy only change flags kept by the panel; the device learns them through the
        // channel-status report.
        proConFlag = 0;
        sendChannelStatus();
    }
    else if (button == buttonCon.get())
    {
        proConFlag = 1;
        sendChannelStatus();
    }
    else if (button == buttonCopy.get())
    {
        copyNoneFlag = 1;
        sendChannelStatus();
    }
    else if (button == buttonNoneCopy.get())
    {
        copyNoneFlag = 0;
        sendChannelStatus();
    }
    else if (button == buttonToggleMonitoring.get())
    {
        monitoringOn = button->getToggleState() ? 1 : 0;
        hw_sendReport(MonitoringReport(monitoringOn != 0));
    }
}

//==============================================================================
void MainComponent::saveProperties()
{
    // Stores the three switches the device cannot report, as texts readSettingsSwitch reads back;
    // the file itself is written after the save delay or by saveNow.
    auto& settings = *appProperties.getUserSettings();
    settings.setValue(settingskeys::monitoring,
                      settingsSwitchText(buttonToggleMonitoring->getToggleState()));
    settings.setValue(settingskeys::consumerFormat,
                      settingsSwitchText(buttonCon->getToggleState()));
    settings.setValue(settingskeys::copyPermitted,
                      settingsSwitchText(buttonCopy->getToggleState()));
}

void MainComponent::setFactoryDefaults()
{
    // Device first: rate, fader levels, the main output level and both mutes are written, then the
    // controls are set to match.
    hw_setSampleRate(48000.0);

    writeProperty<float>(gOutAudioObjectID, deviceaddress::outputVolumeLeft, 0.0f);
    writeProperty<float>(gOutAudioObjectID, deviceaddress::outputVolumeRight, 0.0f);
    writeProperty<float>(gInAudioObjectID, deviceaddress::inputVolumeLeft, 0.0f);
    writeProperty<float>(gInAudioObjectID, deviceaddress::inputVolumeRight, 0.0f);
    writeProperty<float>(gOutAudioObjectID, deviceaddress::outputVolumeMain, 224.0f);
    writeProperty<float>(gOutAudioObjectID, deviceaddress::outputVolumeLeft, 224.0f);

    writeProperty<UInt32>(gOutAudioObjectID, deviceaddress::outputMute, 0);
    writeProperty<UInt32>(gInAudioObjectID, deviceaddress::inputMute, 0);

    sliderGroupIn->setLevels(0.0, 0.0);
    sliderGroupOut->setLevels(0.0, 0.0);

    // Mutes are read back rather than assumed, so the buttons show what the device took; a failed
    // read shows them off.
    const auto outMute = readProperty<UInt32>(gOutAudioObjectID, deviceaddress::outputMute, 0);
    switchSilently(*buttonMuteOut, outMute != 0);
    const auto inMute = readProperty<UInt32>(gInAudioObjectID, deviceaddress::inputMute, 0);
    switchSilently(*buttonMuteIn, inMute != 0);

    // Monitoring is switched off with notification and then sent again directly, as in
    // handleAttach, so the report goes out even when it was already off.
    switchWithNotification(*buttonToggleMonitoring, false);
    buttonClicked(buttonToggleMonitoring.get());

    // With notification, so each choice that changes its button is written or reported through
    // buttonClicked.
    switchWithNotification(*buttonAnalog, true);
    switchWithNotification(*buttonPro, true);
    switchWithNotification(*buttonNoneCopy, true);

    setLevelLabels();
}

//==============================================================================
void MainComponent::sliderValueChanged(juce::Slider* slider)
{
    // Only the four panel faders count; any other slider is ignored.
    const bool input =
        slider == &sliderGroupIn->leftSlider || slider == &sliderGroupIn->rightSlider;
    const bool output =
        slider == &sliderGroupOut->leftSlider || slider == &sliderGroupOut->rightSlider;
    if (!input && !output)
        return;

    // A dark panel shows no levels, whatever a group announces while detached
    // (factory defaults, a read-back that ran just before the detach).
    auto& group = input ? *sliderGroupIn : *sliderGroupOut;
    if (!group.isEnabled())
        return;
    // Both faders of a group update that group's left label; for example a move of the input's
    // right fader lands in levelLabelIn.
    auto& label = input ? *levelLabelIn : *levelLabelOut;
    label.setText(levelTextByMagnitude(slider->getValue()), juce::dontSendNotification);
}

void MainComponent::setLevelLabels()
{
    // Both groups must be enabled, so the labels stay empty while the panel is dark.
    if (!sliderGroupIn->isEnabled() || !sliderGroupOut->isEnabled())
        return;

    levelLabelIn->setText(levelTextByMagnitude(sliderGroupIn->leftSlider.getValue()),
                          juce::dontSendNotification);
    levelLabelInRight->setText(levelTextByMagnitude(sliderGroupIn->rightSlider.getValue()),
                               juce::dontSendNotification);
    levelLabelOut->setText(levelText(sliderGroupOut->leftSlider.getValue(), 2),
                           juce::dontSendNotification);
    levelLabelOutRight->setText(levelText(sliderGroupOut->rightSlider.getValue(), 2),
                                juce::dontSendNotification);
}

void MainComponent::actionListenerCallback(const juce::String& message)
{
    // A tray click brings a shown window forward, or shows a hidden one with the panel; the
    // message then falls through the checks below and matches none of them.
    if (message == "try_icon_clicked")
    {
        if (auto* parent = getParentComponent())
        {
            if (parent->isVisible())
            {
                parent->toFront(true);
            }
            else
            {
                parent->setVisible(true);
                setVisible(true);
            }
        }
    }

    // A per-fader message is volume_update followed by the slider's name and then its group's
    // name; it only refreshes that group's label.
    const juce::String volumeUpdate("volume_update");
    for (auto* group : {sliderGroupIn.get(), sliderGroupOut.get()})
    {
        for (auto* slider : {&group->leftSlider, &group->rightSlider})
        {
            if (message == volumeUpdate + slider->getName() + group->getName())
            {
                sliderValueChanged(slider);
                return;
            }
        }
    }

    // Only the bare volume_update writes to the device, and it sends all four faders together,
    // whichever one moved.
    if (message != volumeUpdate)
        return;

    // Marked as a user edit, with 50 ms counted from the writes, so a read-back meanwhile does not
    // pull the faders back.
    userEditInProgress = true;
    const auto inLeft = (float)sliderGroupIn->leftSlider.getValue();
    const auto inRight = (float)sliderGroupIn->rightSlider.getValue();
    const auto outLeft = (float)sliderGroupOut->leftSlider.getValue();
    const auto outRight = (float)sliderGroupOut->rightSlider.getValue();
    writeProperty(gInAudioObjectID, deviceaddress::inputVolumeLeft, inLeft);
    writeProperty(gInAudioObjectID, deviceaddress::inputVolumeRight, inRight);
    writeProperty(gOutAudioObjectID, deviceaddress::outputVolumeLeft, outLeft);
    writeProperty(gOutAudioObjectID, deviceaddress::outputVolumeRight, outRight);
    startCountdown(userEditTimer, 50);
}

//==============================================================================
void MainComponent::paint(juce::Graphics& g)
{
    // The background is drawn below the menu bar, which paints itself.
    if (backgroundImage.isValid())
        g.drawImageAt(backgroundImage, 0, menuBarHeight);
}

// Always rescaled from the original artwork, not from the last result, so repeated resizes do not
// blur it.
juce::Image MainComponent::scaledBackground(int width, int height)
{
    // Layout passes at an unchanged size (the constructor's, the window's
    // own) reuse the last picture instead of rescaling the artwork again.
    if (lastScaledBackground.isNull() || lastScaledBackground.getWidth() != width ||
        lastScaledBackground.getHeight() != height)
        lastScaledBackground = panelImage(panellayout::artwork::background)
                                   .createCopy()
                                   .rescaled(width, height, juce::Graphics::highResamplingQuality);
    return lastScaledBackground;
}

void MainComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // The bar never takes more than the panel's height; for example a 20-high panel with a 24-high
    // bar gets a 20-high bar and no content height.
    const int barHeight = std::min(menuBarHeight, height);
    const float contentWidth = (float)width;
    const float contentHeight = (float)(height - barHeight);

    // A panel no taller than its bar has no room for the background.
    if (width > 0 && height - menuBarHeight > 0)
        backgroundImage = scaledBackground(width, height - menuBarHeight);

    menuBar->setBounds(0, 0, width, barHeight);

    // Scales relative to the design size, heights without the bar; for example a 640-wide design
    // at width 960 gives scaleX 1.5.
    const double scaleX = width / designWidth;
    const double scaleY = (height - menuBarHeight) / designHeight;

    namespace place = panellayout::placement;
    const std::pair<juce::Component*, panellayout::Placement> placements[] = {
        {buttonMuteIn.get(), place::buttonMuteIn},
        {buttonMuteOut.get(), place::buttonMuteOut},
        {buttonAnalog.get(), place::buttonAnalog},
        {buttonDigital.get(), place::buttonDigital},
        {button48.get(), place::button48},
        {button44.get(), place::button44},
        {button32.get(), place::button32},
        {buttonPro.get(), place::buttonPro},
        {buttonCon.get(), place::buttonCon},
        {buttonNoneCopy.get(), place::buttonNoneCopy},
        {buttonCopy.get(), place::buttonCopy},
        {buttonToggleMonitoring.get(), place::buttonToggleMonitoring},
        {buttonLink.get(), place::buttonLink},
        {levelLabelIn.get(), place::levelLabelIn},
        {levelLabelOut.get(), place::levelLabelOut},
    };
    for (const auto& [control, placement] : placements)
    {
        // placedIn maps each control's design place into the content area; the bar's height is
        // added to y so the control sits below the bar.
        const auto area = panellayout::placedIn(placement, contentWidth, contentHeight);
        control->setBounds(area.x, area.y + menuBarHeight, area.width, area.height);
    }

    // Fader groups scale through their own getNewPos instead of placedIn.
    sliderGroupIn->setBounds(sliderGroupIn->getNewPos(scaleX, scaleY));
    sliderGroupOut->setBounds(sliderGroupOut->getNewPos(scaleX, scaleY));

    namespace artwork = panellayout::artwork;
    const std::pair<juce::ImageButton*, panellayout::ImagePair> pairs[] = {
        {button44.get(), artwork::button44},
        {button48.get(), artwork::button48},
        {button32.get(), artwork::button32},
        {buttonMuteOut.get(), artwork::buttonMuteOut},
        {buttonMuteIn.get(), artwork::buttonMuteIn},
        {buttonAnalog.get(), artwork::buttonAnalog},
        {buttonDigital.get(), artwork::buttonDigital},
        {buttonPro.get(), artwork::buttonPro},
        {buttonCon.get(), artwork::buttonCon},
        {buttonCopy.get(), artwork::buttonCopy},
        {buttonNoneCopy.get(), artwork::buttonNoneCopy},
        {buttonToggleMonitoring.get(), artwork::buttonToggleMonitoring},
        {buttonLink.get(), artwork::buttonLink},
    };
    const juce::Colour noOverlay = juce::Colours::transparentBlack;
    // Images are set again on every layout and rescaled to the button keeping their proportions:
    // the normal image, the same image at its own opacity on hover, and the on image when pressed
    // or toggled on.
    for (const auto& [button, images] : pairs)
    {
        const auto normal = panelImage(images.normal);
        button->setImages(false, true, true, normal, 1.0f, noOverlay, normal, images.overOpacity,
                          noOverlay, panelImage(images.on), 1.0f, noOverlay, 0.0f);
    }
}

//==============================================================================
juce::StringArray MainComponent::getMenuBarNames()
{
    return {"File", "Config"};
}

juce::PopupMenu MainComponent::getMenuForIndex(int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    switch (topLevelMenuIndex)
    {
    case 0:
    {
        auto* window = getParentComponent();
        // The tick follows the parent window's current always-on-top state each time the menu
        // opens.
        menu.addItem(alwaysOnTopCommand, "Always on top", true,
                     window != nullptr && window->isAlwaysOnTop());
        menu.addSeparator();
        menu.addItem(audioSettingsCommand, "Sound Settings");
        menu.addSeparator();
        menu.addItem(closeCommand, "Close");
        break;
    }
    case 1:
    {
        menu.addItem(factoryDefaultsCommand, "Factory Defaults");
        menu.addSeparator();
        juce::PopupMenu rates;
        // Rate items are ticked from the rate buttons, which readBack keeps in step with the
        // device.
        rates.addItem(rate32000Command, "32000  Hz", true, button32->getToggleState());
        rates.addItem(rate44100Command, "44100  Hz", true, button44->getToggleState());
        rates.addItem(rate48000Command, "48000  Hz", true, button48->getToggleState());
        menu.addSubMenu("Sample rate", rates);
        break;
    }
    case 2:
        menu.addItem(aboutCommand, "About");
        break;
    case -1:
    {
        menu.addItem(looplineCommand, "LoopLINE");
        menu.addSeparator();
        juce::PopupMenu load;
        load.addItem(looplineLoadCommand, "LoopLINE preset");
        menu.addSubMenu("Load", load);
        menu.addSeparator();
        juce::PopupMenu save;
        save.addItem(looplineSaveCommand, "LoopLINE preset");
        menu.addSubMenu("Save", save);
        menu.addSeparator();
        menu.addItem(looplineResetCommand, "Reset");
        break;
    }
    default:
        break;
    }
    return menu;
}

void MainComponent::menuBarActivated(bool) {}

void MainComponent::menuItemSelected(int menuItemID, int)
{
    // Listeners of this panel hear of every selection before it is acted on.
    sendChangeMessage();

    switch (menuItemID)
    {
    case alwaysOnTopCommand:
        if (auto* window = getParentComponent())
            setAlwaysOnTopInPlace(*window, !window->isAlwaysOnTop());
        break;
    case audioSettingsCommand:
    {
        // The result goes to stderr as one line, for example "Sound Settings: none found (tried a,
        // b)" with the first word of each command tried.
        const auto started = openAudioSettingsApplication();
        juce::StringArray tried;
        for (const auto& command : audioSettingsCommands())
            tried.add(command[0]);
        const auto line = started.isNotEmpty() ? "Sound Settings: started " + started
                                               : "Sound Settings: none found (tried " +
                                                     tried.joinIntoString(", ") + ")";
        std::fputs(line.toRawUTF8(), stderr);
        std::fputs("\n", stderr);
        std::fflush(stderr);
        break;
    }
    // Close takes the application's quit request, the same road as the window's close button.
    case closeCommand:
        if (auto* application = juce::JUCEApplication::getInstance())
            application->systemRequestedQuit();
        break;
    case factoryDefaultsCommand:
        setFactoryDefaults();
        break;
    case rate32000Command:
        // triggerClick clicks the rate button asynchronously, so the rate is set through
        // buttonClicked as for a mouse click.
        button32->triggerClick();
        break;
    case rate44100Command:
        button44->triggerClick();
        break;
    case rate48000Command:
        button48->triggerClick();
        break;
    case aboutCommand:
        showAboutDialog();
        break;
    case looplineCommand:
    case looplineLoadCommand:
    case looplineSaveCommand:
    case looplineResetCommand:
        runLooplineCommand(menuItemID);
        break;
    default:
        break;
    }

    // Menus are rebuilt afterwards so ticks show the new state.
    menuItemsChanged();
}

void MainComponent::showAboutDialog()
{
    const auto panelOnScreen = getScreenBounds();
    // Placed at the panel's left edge, 50 pixels below its top on screen.
    aboutDialog->setTopLeftPosition(panelOnScreen.getX(), panelOnScreen.getY() + 50);
    aboutDialog->setResizable(false, false);
    // The dialog lives off the desktop until it is first shown.
    if (!aboutDialog->isOnDesktop())
        aboutDialog->addToDesktop();
    // Blocks in a nested loop until the close button or Escape exits the modal state; the dialog
    // is then hidden again.
    aboutDialog->runModalLoop();
    aboutDialog->setVisible(false);
}

void MainComponent::runLooplineCommand(int commandID)
{
    // Clears the routing in the device mixer, and the dialog's connections as well when a dialog
    // exists.
    auto clearRouting = [this]
    {
        if (looplineDialog != nullptr)
            looplineDialog->clearLLConnections();
        MyDeviceMixerClear();
    };

    switch (commandID)
    {
    case looplineCommand:
        // The mixer is reset and filled with defaults before the routing is cleared.
        MyDeviceMixerReset();
        MyDeviceMixerDefaultFill();
        clearRouting();
        if (looplineWindow != nullptr)
        {
            looplineWindow->setVisible(true);
            const auto panelOnScreen = getScreenBounds();
            const int monitorWidth = getParentMonitorArea().getWidth();
            const int rightEdge = panelOnScreen.getRight();
            const int windowWidth = looplineWindow->getWidth();
            int space = monitorWidth - rightEdge;
            int left = panelOnScreen.getX() - windowWidth;
            if (space < 0)
            {
                space += monitorWidth;
                left -= monitorWidth;
            }
            const int x = left < space ? rightEdge : panelOnScreen.getX() - windowWidth;
            looplineWindow->setTopLeftPosition(x, panelOnScreen.getY());
        }
        break;
    case looplineResetCommand:
        clearRouting();
        break;
    case looplineLoadCommand:
    case looplineSaveCommand:
    {
        // No preset is read or written; only the stored path is looked up.
        const auto options = panelSettingsOptions();
        juce::ApplicationProperties presetProperties;
        presetProperties.setStorageParameters(options);
        presetProperties.getUserSettings()->getValue(settingskeys::looplinePresetPath,
                                                     options.folderName);
        break;
    }
    default:
        break;
    }
}
