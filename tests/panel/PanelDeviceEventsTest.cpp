// Attach, detach and the read-back, against the virtual K71 VT's records.
#include "PanelFixture.h"
#include "panel/SettingsKeys.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <thread>

using namespace k71test;

namespace
{
// Each read-back reads the input source once.
int sourceReads()
{
    // The tally covers only the reads kept since the last sim::clearRecords(); reads at any other
    // address, such as the volumes, add nothing.
    int count = 0;
    for (const auto& read : sim::propertyReads())
        count += read.address == propertyAddress("ssrc", "inpt", 0) ? 1 : 0;
    return count;
}

// Checks the attached look: each listed switch button is enabled and visible, the input slider
// group is shown and the output group enabled, while the link button and the first level meter
// stay hidden. A failure names the button through getName().
void expectAttachedLook(MainComponent& panel)
{
    for (auto* button :
         {panel.button32.get(), panel.button44.get(), panel.button48.get(),
          panel.buttonAnalog.get(), panel.buttonDigital.get(), panel.buttonPro.get(),
          panel.buttonCon.get(), panel.buttonCopy.get(), panel.buttonNoneCopy.get(),
          panel.buttonMuteIn.get(), panel.buttonMuteOut.get(), panel.buttonToggleMonitoring.get()})
    {
        EXPECT_TRUE(button->isEnabled()) << button->getName();
        EXPECT_TRUE(button->isVisible()) << button->getName();
    }
    EXPECT_TRUE(panel.sliderGroupIn->isVisible());
    EXPECT_TRUE(panel.sliderGroupOut->isEnabled());
    EXPECT_FALSE(panel.buttonLink->isVisible());
    EXPECT_FALSE(panel.levelMeter1->isVisible());
}

// Read-backs so far: only the read-back reads the input source.
int readBacks()
{
    // The same tally as sourceReads, used by the tests that count read-backs since their last
    // clear of the records.
    int count = 0;
    for (const auto& read : sim::propertyReads())
        count += read.address == propertyAddress("ssrc", "inpt", 0) ? 1 : 0;
    return count;
}
} // namespace

// With no stored settings, the first attach must send reports in exactly this order and count,
// write the analog source once, and leave the pro, no-copy, analog and 48 kHz buttons on.
TEST_F(PanelInWindow, FirstAttachWithoutSettingsRestoresTheFactorySwitches)
{
    attach();

    EXPECT_EQ(reportLines(), (Lines{
                                 "attach",
                                 "monitoring off",
                                 // the format, from its notification and its direct call
                                 "status 05 20",
                                 "status 05 20",
                                 // the copy option, the same
                                 "status 05 20",
                                 "status 05 20",
                                 // read-back: the analog source switched on, then its own
                                 "status 05 20",
                                 "status 05 20",
                             }));
    // The only write comes from the read-back, which switches the input to the analog source.
    EXPECT_EQ(writeLines(), (Lines{"dev ssrc/inpt/0 = analog"}));

    expectAttachedLook(*panel);
    EXPECT_TRUE(panel->deviceAttached);
    EXPECT_FALSE(panel->buttonToggleMonitoring->getToggleState());
    EXPECT_TRUE(panel->buttonPro->getToggleState());
    EXPECT_TRUE(panel->buttonNoneCopy->getToggleState());
    EXPECT_TRUE(panel->buttonAnalog->getToggleState());
    EXPECT_TRUE(panel->button48->getToggleState());
    EXPECT_FALSE(panel->button44->getToggleState());
    // The label texts are eight characters wide: "0.0 dB  " pads with two spaces, "-3.0 dB " with
    // one, and "-55.0 dB" with none.
    EXPECT_EQ(panel->levelLabelIn->getText(), "0.0 dB  ");
    EXPECT_EQ(panel->levelLabelOut->getText(), "0.0 dB  ");
    EXPECT_EQ(panel->monitoringOn, 0);
    EXPECT_EQ(panel->proConFlag, 0);
    EXPECT_EQ(panel->copyNoneFlag, 0);
    EXPECT_EQ(panel->inputSourceIndex, 0);
}

// Turns on con, copy, monitoring and both mutes, then clears the records so the checks see only
// what the detach itself sends, closes and saves.
TEST_F(PanelInWindow, DetachSavesTheSwitchesDarkensAndForgetsTheDevice)
{
    attach();
    chooseConCopyAndMonitoring();
    click(*panel->buttonMuteIn);
    click(*panel->buttonMuteOut);
    settle();
    ASSERT_TRUE(panel->buttonMuteIn->getToggleState() && panel->buttonMuteOut->getToggleState());
    // The handle read before the detach is the one the single HID close must carry.
    const auto hid = ghidInterface.load();
    ASSERT_NE(hid, nullptr);
    sim::clearRecords();

    detach();

    EXPECT_EQ(reportLines(), Lines{});
    EXPECT_EQ(writeLines(), Lines{});
    EXPECT_EQ(sim::hidCloses(), std::vector<IOHIDDeviceRef>{hid});
    EXPECT_EQ(ghidInterface.load(), nullptr);
    EXPECT_FALSE(panel->deviceAttached);

    // The switches are saved as the strings "true", the form the attach tests read back.
    auto& settings = *panel->appProperties.getUserSettings();
    EXPECT_EQ(settings.getValue(settingskeys::monitoring), "true");
    EXPECT_EQ(settings.getValue(settingskeys::consumerFormat), "true");
    EXPECT_EQ(settings.getValue(settingskeys::copyPermitted), "true");

    // The panel goes dark rather than hiding: each button ends off and disabled but stays visible.
    for (auto* button :
         {panel->buttonCon.get(), panel->buttonCopy.get(), panel->buttonAnalog.get(),
          panel->button48.get(), panel->buttonMuteIn.get(), panel->buttonMuteOut.get()})
    {
        EXPECT_FALSE(button->getToggleState()) << button->getName();
        EXPECT_FALSE(button->isEnabled()) << button->getName();
        EXPECT_TRUE(button->isVisible()) << button->getName();
    }
    // Monitoring keeps its state, disabled.
    EXPECT_TRUE(panel->buttonToggleMonitoring->getToggleState());
    EXPECT_FALSE(panel->buttonToggleMonitoring->isEnabled());
    EXPECT_FALSE(panel->sliderGroupIn->isVisible());
    EXPECT_EQ(panel->levelLabelIn->getText(), "");
    EXPECT_EQ(panel->levelLabelOut->getText(), "");
}

// Con, copy and monitoring, chosen before a detach, come back with the next attach from the saved
// settings.
TEST_F(PanelInWindow, AttachAfterADetachRestoresConCopyAndMonitoring)
{
    attach();
    chooseConCopyAndMonitoring();
    detach();
    sim::clearRecords();

    attach();

    // Each status line's first field reads 00 here against 05 after the factory attach, so the
    // restored switches change what the reports carry.
    EXPECT_EQ(reportLines(), (Lines{
                                 "attach",
                                 // the toggle still shows monitoring on: the direct call only
                                 "monitoring on",
                                 "status 00 20",
                                 "status 00 20",
                                 "status 00 20",
                                 "status 00 20",
                                 "status 00 20",
                                 "status 00 20",
                             }));
    EXPECT_TRUE(panel->buttonCon->getToggleState());
    EXPECT_TRUE(panel->buttonCopy->getToggleState());
    EXPECT_FALSE(panel->buttonPro->getToggleState());
    EXPECT_TRUE(panel->buttonToggleMonitoring->getToggleState());
    EXPECT_EQ(panel->monitoringOn, 1);
}

TEST_F(PanelInWindow, StoredSwitchesFromAnEarlierRun)
{
    struct Stored
    {
        const char* mon;
        const char* proCon;
        const char* copyNone;
        Lines reports;
    };
    // Only "true" in any letter case counts. The second attach follows the
    // first: monitoring still shows on, and the format reports still carry
    // the copy option of the first.
    const Stored cases[] = {
        {"TRUE",
         "True",
         "true",
         {"attach", "monitoring on", "monitoring on", "status 04 20", "status 04 20",
          "status 00 20", "status 00 20", "status 00 20", "status 00 20"}},
        {"1",
         "true ",
         "yes",
         {"attach", "monitoring off", "monitoring off", "status 01 20", "status 01 20",
          "status 05 20", "status 05 20", "status 05 20", "status 05 20"}},
    };
    // The rows run in order on one panel without resetting it, so the second row's attach follows
    // the first row's detach. Row one holds "true" in three letter cases; row two holds "1", "true
    // " with a trailing space and "yes", none of which counts.
    for (const auto& stored : cases)
    {
        // Failures are tagged with the row's format value.
        SCOPED_TRACE(stored.proCon);
        auto& settings = *panel->appProperties.getUserSettings();
        settings.setValue(settingskeys::monitoring, stored.mon);
        settings.setValue(settingskeys::consumerFormat, stored.proCon);
        settings.setValue(settingskeys::copyPermitted, stored.copyNone);
        // Clearing after the settings are written leaves only this attach's reports to compare.
        sim::clearRecords();

        attach();
        EXPECT_EQ(reportLines(), stored.reports);
        detach();
    }
}

// A second plug event while attached gives five report lines against the eight of the first
// attach: attach, monitoring, one status pair, then the read-back's single status line.
TEST_F(PanelInWindow, AnAttachFollowingAnAttachSendsEachSwitchOnce)
{
    attach();
    sim::clearRecords();

    // The callback is called directly on the message thread, with the panel as its user pointer.
    MainComponent::OnApiCallback(panel, nullptr, TAVRIN_CB_PLUGGED);
    EXPECT_EQ(reportLines(), (Lines{"attach", "monitoring off", "status 05 20", "status 05 20"}));
    settle();
    // The read-back finds the analog source already shown.
    EXPECT_EQ(reportLines(),
              (Lines{"attach", "monitoring off", "status 05 20", "status 05 20", "status 05 20"}));
}

// An unplug with no attach before it closes no HID device and saves all three switches as "false",
// since none was on.
TEST_F(PanelInWindow, DetachWithoutAnAttachSavesTheClearedButtonsAndClosesNothing)
{
    MainComponent::OnApiCallback(panel, nullptr, TAVRIN_CB_UNPLUGGED);
    EXPECT_EQ(sim::hidCloses(), std::vector<IOHIDDeviceRef>{});
    auto& settings = *panel->appProperties.getUserSettings();
    EXPECT_EQ(settings.getValue(settingskeys::monitoring), "false");
    EXPECT_EQ(settings.getValue(settingskeys::consumerFormat), "false");
    EXPECT_EQ(settings.getValue(settingskeys::copyPermitted), "false");
}

// Sleep and power events leave an attached panel alone: no read-back timer starts and nothing is
// sent.
TEST_F(PanelInWindow, SleepAndWakeEventsAndANullPanelChangeNothing)
{
    attach();
    sim::clearRecords();
    for (auto event : {TAVRIN_CB_WILL_SLEEP, TAVRIN_CB_WILL_POWER_ON, TAVRIN_CB_HAS_POWERED_ON})
        MainComponent::OnApiCallback(panel, nullptr, event);
    // An unplug event carrying a null panel pointer must be ignored; the attached panel stays
    // attached.
    MainComponent::OnApiCallback(nullptr, nullptr, TAVRIN_CB_UNPLUGGED);
    EXPECT_FALSE(panel->isTimerRunning(MainComponent::readBackTimer));
    EXPECT_TRUE(panel->deviceAttached);
    EXPECT_EQ(reportLines(), Lines{});
    EXPECT_EQ(writeLines(), Lines{});
}

TEST_F(PanelInWindow, ReadBackTakesVolumesMutesAndRateIntoThePanel)
{
    attach();
    const auto device = sim::interfaceInputDevice();
    // All six properties change at once; the volumes are floats, the mute a UInt32 and the rate a
    // double, matching each property's type.
    ASSERT_TRUE(sim::changeProperties(device, {{propertyAddress("vold", "inpt", 1), -12.25f},
                                               {propertyAddress("vold", "inpt", 2), -3.0f},
                                               {propertyAddress("vold", "outp", 1), -20.0f},
                                               {propertyAddress("vold", "outp", 2), -55.0f},
                                               {propertyAddress("mute", "outp", 0), UInt32(1)},
                                               {propertyAddress("nsrt", "****", 0), 44100.0}}));
    settle();

    EXPECT_EQ(panel->sliderGroupIn->leftSlider.getValue(), -12.25);
    EXPECT_EQ(panel->sliderGroupIn->rightSlider.getValue(), -3.0);
    EXPECT_EQ(panel->sliderGroupOut->leftSlider.getValue(), -20.0);
    EXPECT_EQ(panel->sliderGroupOut->rightSlider.getValue(), -55.0);
    EXPECT_TRUE(panel->buttonMuteOut->getToggleState());
    EXPECT_FALSE(panel->buttonMuteIn->getToggleState());
    EXPECT_TRUE(panel->button44->getToggleState());
    EXPECT_FALSE(panel->button48->getToggleState());
    // The groups announce the new levels, and the labels follow.
    ASSERT_TRUE(pumpUntil([this] { return panel->levelLabelOut->getText() != "0.0 dB  "; }));
    EXPECT_TRUE(pumpUntil([this] { return panel->levelLabelIn->getText() == "-3.0 dB "; }));
    EXPECT_EQ(panel->levelLabelOut->getText(), "-55.0 dB");

    // The rebuilt menu ticks the new rate only.
    auto rates = panel->getMenuForIndex(1, "Config");
    // Walks the rates menu and its submenus, since the second argument asks for a recursive
    // search, collecting the text of each ticked item.
    juce::PopupMenu::MenuItemIterator items(rates, true);
    juce::StringArray ticked;
    while (items.next())
        if (items.getItem().isTicked)
            ticked.add(items.getItem().text);
    // Exactly one item is ticked, and its text has two spaces before "Hz".
    EXPECT_EQ(ticked, juce::StringArray({"44100  Hz"}));
}

// The input starts at 44100 Hz and the output at 32000 Hz. The first two writes set both
// directions' format to 32000, the input ends there, and only the 32 kHz button is on.
TEST_F(PanelInWindow, OutputRateWinsWhenTheDirectionsDisagree)
{
    auto config = sim::InterfaceConfig::separateDevices();
    config.audioDevices[0].sampleRate = 44100.0;
    config.audioDevices[1].sampleRate = 32000.0;
    attach(config);

    // The first channel-status report brings the input to the output's rate.
    const auto writes = writeLines();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(Lines(writes.begin(), writes.begin() + 2),
              (Lines{"in pft /****/0 = format 32000", "out pft /****/0 = format 32000"}));
    EXPECT_EQ(sim::nominalRate(sim::interfaceInputDevice()), 32000.0);
    EXPECT_TRUE(panel->button32->getToggleState());
    for (const auto& report : reportLines())
    {
        if (report.rfind("status", 0) == 0)
        {
            // The status line "status 05 20" has characters 10 and 11 equal to "20", so substr(10)
            // is its last field.
            EXPECT_EQ(report.substr(10), "30");
        }
    }
}

// The output accepts only 48000 Hz. After the input is moved to 44100 Hz from outside, the
// read-back tries to move the output, is refused (the line ending in "!nope"), and returns the
// input to 48000 Hz.
TEST_F(PanelInWindow, ReadBackBringsTheInputToTheOutputsRate)
{
    auto config = sim::InterfaceConfig::separateDevices();
    config.audioDevices[1].nominalRates = {48000.0};
    attach(config);
    sim::clearRecords();

    // The output refuses to follow the input's new rate.
    ASSERT_TRUE(sim::setNominalRate(sim::interfaceInputDevice(), 44100.0));
    settle();

    EXPECT_EQ(writeLines(), (Lines{"out nsrt/****/0 = 44100 !nope", "in nsrt/****/0 = 48000",
                                   "out nsrt/****/0 = 48000"}));
    EXPECT_EQ(sim::nominalRate(sim::interfaceInputDevice()), 48000.0);
    EXPECT_TRUE(panel->button48->getToggleState());
    EXPECT_FALSE(panel->button44->getToggleState());
    // One report from the read-back, one from the read-back the input's
    // return to 48000 Hz caused.
    EXPECT_EQ(reportLines(), (Lines{"status 05 20", "status 05 20"}));
}

// Input and output are fixed at 44100 and 48000 Hz and cannot meet. The test plugs in and waits
// for the attach by hand, then expects no rate button on and every status line ending in "00".
TEST_F(PanelInWindow, DirectionsThatCannotAgreeLeaveTheRateButtonsAndSendRateCodeZero)
{
    auto config = sim::InterfaceConfig::separateDevices();
    config.audioDevices[0].sampleRate = 44100.0;
    config.audioDevices[0].nominalRates = {44100.0};
    config.audioDevices[0].physicalRates = {44100.0};
    config.audioDevices[1].sampleRate = 48000.0;
    sim::plugInterface(config);
    ASSERT_TRUE(pumpUntil([this] { return panel->deviceAttached; }));
    settle();

    for (auto* button : {panel->button32.get(), panel->button44.get(), panel->button48.get()})
        EXPECT_FALSE(button->getToggleState()) << button->getName();
    const auto reports = reportLines();
    ASSERT_FALSE(reports.empty());
    for (const auto& report : reports)
    {
        if (report.rfind("status", 0) == 0)
        {
            EXPECT_EQ(report, "status 05 00");
        }
    }
    // Every report tried to bring the input to the output's 48000 Hz.
    const auto writes = writeLines();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0], "in nsrt/****/0 = 48000 !nope");
    EXPECT_EQ(writes[1], "out nsrt/****/0 = 48000");
}

TEST_F(PanelInWindow, SourceReadBackSwitchesAndReportsOnlyAKnownSource)
{
    using ButtonMember = std::unique_ptr<juce::ImageButton> MainComponent::*;
    // Each row sets up one source change and states the writes and reports it must cause, which
    // button ends on and which off, and the resulting inputSourceIndex.
    struct SourceCase
    {
        const char* name;
        std::function<void()> change;
        bool readFails;
        Lines writes;
        Lines reports;
        // The pointers to members let a row name its buttons; they are applied to the panel as
        // (panel->*c.on).
        ButtonMember on;
        ButtonMember off;
        int sourceIndex;
    };
    // The device is fetched each time a row's change runs, rather than once when the rows are
    // built.
    const auto device = [] { return sim::interfaceInputDevice(); };
    const auto source = propertyAddress("ssrc", "inpt", 0);
    const Lines fourReports{"status 05 20", "status 05 20", "status 05 20", "status 05 20"};
    // From the attach's analog source to digital, then back: the handler of
    // the button going off first, then that of the one going on, then the
    // read-back's own report, then the report of the read-back that the two
    // writes caused. A source the panel does not know, or none at all,
    // leaves the buttons and sends nothing.
    const SourceCase cases[] = {
        {"digital",
         [&] { sim::setDataSource(device(), audioDataSourceDigital); },
         false,
         {"dev ssrc/inpt/0 = analog", "dev ssrc/inpt/0 = digital"},
         fourReports,
         &MainComponent::buttonDigital,
         &MainComponent::buttonAnalog,
         1},
        {"analog",
         [&] { sim::setDataSource(device(), audioDataSourceAnalog); },
         false,
         {"dev ssrc/inpt/0 = digital", "dev ssrc/inpt/0 = analog"},
         fourReports,
         &MainComponent::buttonAnalog,
         &MainComponent::buttonDigital,
         0},
        {"unknown",
         [&] { sim::setDataSource(device(), 0x1020B03); },
         false,
         {},
         {},
         &MainComponent::buttonAnalog,
         &MainComponent::buttonDigital,
         0},
        {"failed read",
         [&]
         {
             // With the property removed, the notification makes the read-back's source read fail
             // with a nonzero status.
             sim::removeProperty(device(), source);
             sim::notifyListeners(device(), {source});
         },
         true,
         {},
         {},
         &MainComponent::buttonAnalog,
         &MainComponent::buttonDigital,
         0},
    };
    // A single attach serves all rows, and each row starts from the one before: digital from the
    // attach's analog, then analog from digital, while the unknown and failed rows start from
    // analog.
    attach();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sim::clearRecords();

        c.change();
        settle();

        // The read-back ran, and its source read failed only where the row says.
        std::vector<bool> sourceReadsFailed;
        // Collects whether each source read failed; the first entry is the read-back's own read.
        for (const auto& read : sim::propertyReads())
            if (read.address == source)
                sourceReadsFailed.push_back(read.status != 0);
        ASSERT_FALSE(sourceReadsFailed.empty());
        EXPECT_EQ(sourceReadsFailed.front(), c.readFails);
        EXPECT_EQ(writeLines(), c.writes);
        EXPECT_EQ(reportLines(), c.reports);
        EXPECT_TRUE((panel->*c.on)->getToggleState());
        EXPECT_FALSE((panel->*c.off)->getToggleState());
        EXPECT_EQ(panel->inputSourceIndex, c.sourceIndex);
    }
}

// While a user edit is in progress, the read-back takes the rate, its buttons and the report, but
// leaves the sliders and mutes alone. Once the edit ends, a mute notification alone brings in the
// earlier volume change too, since each read-back reads both.
TEST_F(PanelInWindow, ReadBackLeavesVolumesAndMutesAloneDuringAUserEdit)
{
    attach();
    panel->userEditInProgress = true;
    const auto device = sim::interfaceInputDevice();
    sim::clearRecords();
    ASSERT_TRUE(sim::changeProperties(device, {{propertyAddress("vold", "outp", 1), -30.0f},
                                               {propertyAddress("mute", "inpt", 0), UInt32(1)},
                                               {propertyAddress("nsrt", "****", 0), 44100.0}}));
    settle();
    EXPECT_EQ(panel->sliderGroupOut->leftSlider.getValue(), 0.0);
    EXPECT_FALSE(panel->buttonMuteIn->getToggleState());
    // Rate, its buttons and the report still follow.
    EXPECT_TRUE(panel->button44->getToggleState());
    EXPECT_EQ(reportLines(), Lines{"status 05 00"});

    panel->userEditInProgress = false;
    sim::notifyListeners(device, {propertyAddress("mute", "inpt", 0)});
    settle();
    EXPECT_EQ(panel->sliderGroupOut->leftSlider.getValue(), -30.0);
    EXPECT_TRUE(panel->buttonMuteIn->getToggleState());
}

TEST_F(PanelInWindow, ABurstOfChangesGivesOneReadBackAfterTheLast)
{
    attach();
    const auto device = sim::interfaceInputDevice();
    sim::clearRecords();

    // Three changes 10 ms apart, made by the hardware while the panel runs.
    std::atomic<juce::uint32> lastChange{0};
    // Only the hardware thread writes these atomics; the message thread reads them once that
    // thread has been joined.
    std::atomic<juce::uint32> longestGap{0};
    std::atomic<bool> done{false};
    std::thread hardware(
        [&]
        {
            for (int change = 0; change < 3; ++change)
            {
                if (change > 0)
                    juce::Thread::sleep(10);
                const auto now = juce::Time::getMillisecondCounter();
                if (change > 0)
                    longestGap = std::max(longestGap.load(), now - lastChange.load());
                lastChange = now;
                sim::notifyListeners(device, {propertyAddress("mute", "outp", 0)});
            }
            done = true;
        });
    // The message thread pumps while the hardware thread runs, so the notifications can be
    // dispatched as they come.
    const bool finished = pumpUntil([&] { return done.load(); });
    hardware.join();
    ASSERT_TRUE(finished);

    ASSERT_TRUE(pumpUntil([&] { return readBacks() > 0; }));
    const auto firstReadBack = juce::Time::getMillisecondCounter();
    settle();
    // A machine too busy to keep the hardware's pace makes changes far apart, each of
    // which may have its read-back: never more than one a change.
    if (longestGap < 30)
    {
        // Changes at 0, 10 and 20 ms, with a 50 ms timer restarted by each one, give a first
        // read-back at 70 ms or later, which is 50 ms after the last change. A timer started only
        // by the first change would fire near 50 ms, just 30 ms after the last change.
        EXPECT_GE(firstReadBack - lastChange, 50u);
        EXPECT_EQ(readBacks(), 1);
    }
    else
        EXPECT_LE(readBacks(), 3) << "changes up to " << longestGap << " ms apart";
}

namespace
{
// Raises the events one after another on a thread of its own while this (the message)
// thread dispatches nothing; whether that thread returned without waiting for it.
bool raiseFromAnotherThread(MainComponent* panel, const std::vector<TAVRIN_CallbackEvent>& events)
{
    // Calls the panel's callback from a thread that is not the message thread, as the device layer
    // would.
    struct EventThread : juce::Thread
    {
        EventThread(MainComponent* target, const std::vector<TAVRIN_CallbackEvent>& list)
            : juce::Thread("k71-test-event"), panel(target), events(list)
        {
        }
        void run() override
        {
            // Each event is raised in list order, with each call made directly from this thread.
            for (const auto event : events)
                MainComponent::OnApiCallback(panel, nullptr, event);
        }
        MainComponent* panel;
        std::vector<TAVRIN_CallbackEvent> events;
    };
    EventThread thread(panel, events);
    thread.startThread();
    // The message thread is blocked here, so nothing it would dispatch can run. The result is true
    // if run() ended within 3000 ms.
    const bool returned = thread.waitForThreadToExit(3000);
    thread.signalThreadShouldExit(); // lets a thread that waits for this one give up
    // Waits again so the thread has ended, or had another 3000 ms, before the local EventThread is
    // destroyed on return.
    thread.waitForThreadToExit(3000);
    return returned;
}
} // namespace

// The rows share one panel. Each row expects its events to be held while the message thread is
// busy, then applied in order once they are flushed.
TEST_F(PanelInWindow, EventsFromAnotherThreadArriveInTheirOrderOnTheMessageThread)
{
    struct Case
    {
        std::vector<TAVRIN_CallbackEvent> events;
        bool attachedAfter;
        bool readBackDue;
    };
    const Case cases[] = {
        {{TAVRIN_CB_PROPERTY_CHANGED}, true, true},
        {{TAVRIN_CB_PLUGGED, TAVRIN_CB_UNPLUGGED}, false, false},
        {{TAVRIN_CB_UNPLUGGED, TAVRIN_CB_PLUGGED}, true, true},
        {{TAVRIN_CB_PLUGGED, TAVRIN_CB_UNPLUGGED, TAVRIN_CB_WILL_SLEEP}, false, false},
    };
    attach();
    for (const auto& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.events));
        settle();
        // The state before the events is recorded so the check after the raise can show that the
        // events have not yet taken effect.
        const bool attachedBefore = panel->deviceAttached;
        sim::clearRecords();

        ASSERT_TRUE(raiseFromAnotherThread(panel, row.events));
        // Nothing has reached the panel while the message thread was elsewhere.
        EXPECT_EQ(panel->deviceAttached, attachedBefore);
        EXPECT_FALSE(panel->isTimerRunning(MainComponent::readBackTimer));

        // Flushing dispatches the posted events; deviceAttached then reflects the last plug or
        // unplug event in the row.
        flushPostedMessages();
        EXPECT_EQ(panel->deviceAttached, row.attachedAfter);
        settle();
        if (row.readBackDue)
        {
            // The events of one row give exactly one read-back.
            EXPECT_EQ(sourceReads(), 1);
        }
    }
}

// The events are raised before the panel is deleted but dispatched after it, and must produce no
// reports.
TEST_F(PanelInWindow, AnEventFromAnotherThreadThatArrivesAfterTheTeardownReachesNothing)
{
    attach();
    sim::clearRecords();
    ASSERT_TRUE(raiseFromAnotherThread(panel, {TAVRIN_CB_PLUGGED, TAVRIN_CB_PROPERTY_CHANGED}));
    deletePanel();

    flushPostedMessages();
    pumpFor(80);
    EXPECT_EQ(reportLines(), Lines{});
}

TEST_F(PanelInWindow, AnEventPostedForAnEarlierPanelDoesNotReachOneBuiltInItsPlace)
{
    deletePanel();
    // The second panel at the first one's address, as the allocator may give it.
    struct alignas(MainComponent) Storage
    {
        // The raw, suitably aligned storage lets two panels be built in turn at the same address.
        unsigned char bytes[sizeof(MainComponent)];
    };
    auto storage = std::make_unique<Storage>();
    auto* first = new (storage->bytes) MainComponent();
    ASSERT_TRUE(raiseFromAnotherThread(first, {TAVRIN_CB_PLUGGED}));
    // A panel built with placement new needs an explicit destructor call; the unique_ptr later
    // frees only the bytes.
    first->~MainComponent();

    // The second panel sits at the first one's address, so a posted event that kept only the
    // address would reach it.
    auto* second = new (storage->bytes) MainComponent();
    flushPostedMessages();
    // The plug event posted for the first panel must not attach the second.
    EXPECT_FALSE(second->deviceAttached);
    EXPECT_EQ(reportLines(), Lines{});
    second->~MainComponent();
}

// With con on, deleting an attached panel clears the device callback and its user data, closes the
// HID handle once, and writes the switches to the settings file.
TEST_F(PanelInWindow, TeardownWhileAttachedSavesClosesAndLeavesNoCallback)
{
    attach();
    click(*panel->buttonCon);
    settle();
    const auto hid = ghidInterface.load();
    sim::clearRecords();

    deletePanel();

    EXPECT_EQ(mydeviceStruct.eventCallback.load(), nullptr);
    EXPECT_EQ(mydeviceStruct.userData.load(), nullptr);
    EXPECT_EQ(sim::hidCloses(), std::vector<IOHIDDeviceRef>{hid});
    EXPECT_EQ(ghidInterface.load(), nullptr);
    const auto stored = juce::parseXML(settingsFile());
    ASSERT_NE(stored, nullptr);
    // The file stores the switches under the names PRO_CON and MON, each value in a "val"
    // attribute.
    EXPECT_EQ(stored->getChildByAttribute("name", "PRO_CON")->getStringAttribute("val"), "true");
    EXPECT_EQ(stored->getChildByAttribute("name", "MON")->getStringAttribute("val"), "false");

    // A late change from the device reaches no panel.
    sim::setMute(sim::interfaceInputDevice(), audioScopeOutput, 1);
    EXPECT_TRUE(sim::waitForAudioNotifications());
    pumpFor(80);
}

TEST_F(PanelInWindow, ReadBackWaitsItsIntervalAfterTheEvent)
{
    struct Wait
    {
        TAVRIN_CallbackEvent event;
        int intervalMs;
    };
    attach();
    // A property change waits 50 ms before its read-back and a plug event 200 ms.
    for (const auto& wait : {Wait{TAVRIN_CB_PROPERTY_CHANGED, 50}, Wait{TAVRIN_CB_PLUGGED, 200}})
    {
        SCOPED_TRACE(wait.intervalMs);
        sim::clearRecords();
        const auto before = juce::Time::getMillisecondCounter();

        MainComponent::OnApiCallback(panel, nullptr, wait.event);

        // Started with exactly its interval; a longer wait would show here
        // whatever the machine's load.
        ASSERT_TRUE(
            pumpUntil([this] { return panel->isTimerRunning(MainComponent::readBackTimer); }));
        // The timer must be started with exactly the row's interval, a check that holds whatever
        // the machine's load.
        EXPECT_EQ(panel->getTimerInterval(MainComponent::readBackTimer), wait.intervalMs);
        EXPECT_EQ(readBacks(), 0);
        ASSERT_TRUE(pumpUntil([] { return readBacks() > 0; }));
        // At least the interval must have passed between the event and the first read-back.
        EXPECT_GE(juce::Time::getMillisecondCounter() - before, (juce::uint32)wait.intervalMs);
        settle();
        EXPECT_EQ(readBacks(), 1);
    }
}

TEST_F(PanelInWindow, ADarkPanelReadsNothingBackAndShowsNoLevels)
{
    struct Road
    {
        const char* name;
        float deviceLevel;
        const char* shown;
        std::function<void()> run;
    };
    // Raises a property change directly, which would start a read-back on an attached panel.
    const auto requestReadBack = [this]
    { MainComponent::OnApiCallback(panel, nullptr, TAVRIN_CB_PROPERTY_CHANGED); };
    const Road roads[] = {
        {"a read-back still due at the detach", -6.0f, "-6.0 dB ",
         [&]
         {
             requestReadBack();
             detach();
             // Detaching stops a read-back timer that is still pending.
             EXPECT_FALSE(panel->isTimerRunning(MainComponent::readBackTimer));
         }},
        {"a change reported after the detach", -9.0f, "-9.0 dB ",
         [&]
         {
             detach();
             requestReadBack();
         }},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.name);
        // Every attach, also the one after a dark road, shows the device's levels.
        auto config = sim::InterfaceConfig::standard();
        // Each road sets its own device level, so the first attach, and the one after a dark road,
        // must each show it on both labels.
        config.audioDevices[0].volumeDb = road.deviceLevel;
        attach(config);
        EXPECT_TRUE(pumpUntil([&] { return panel->levelLabelIn->getText() == road.shown; }));
        EXPECT_TRUE(pumpUntil([&] { return panel->levelLabelOut->getText() == road.shown; }));
        sim::clearRecords();

        road.run();
        // Past the end of any read-back the road could have started.
        pumpFor(250);

        EXPECT_EQ(readBacks(), 0);
        // The dark panel keeps the slider at the attached level, while both labels are emptied.
        EXPECT_EQ(panel->sliderGroupIn->leftSlider.getValue(), road.deviceLevel);
        EXPECT_EQ(panel->levelLabelIn->getText(), "");
        EXPECT_EQ(panel->levelLabelOut->getText(), "");
    }
}
