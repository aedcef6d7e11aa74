/*
 * Turns what the simulator recorded, its HID reports and its property writes, into short text
 * lines that tests compare with expected lists, and provides the PanelInWindow fixture that opens
 * the panel in a real window. Reports are matched byte for byte against the golden reports. Writes
 * name their object by its role, and their value is decoded by selector. SetUp resets the
 * simulation and removes the settings folder before the panel is built, so each test starts with
 * no stored settings. attach, settle and click pump posted messages until the panel is quiet, so
 * that checks which follow see every write and report the step caused.
 */
#include "PanelFixture.h"

#include "support/GoldenReports.h"

#include <array>
#include <sstream>

namespace k71test
{
namespace
{
// As the simulator records a report.
std::vector<std::uint8_t> asSent(const golden::ReportBytes& bytes)
{
    // Copying the golden bytes into a vector lets == compare them with the recorded bytes
    // directly.
    return {bytes.begin(), bytes.end()};
}

std::string objectLabel(AudioObjectID object)
{
    // Checked first, so an object of 0 reads "0" even if the device lookups below also return 0.
    if (object == 0)
        return "0";
    const auto in = sim::interfaceInputDevice();
    const auto out = sim::interfaceOutputDevice();
    // One object serving as both input and output device prints as "dev", as in "dev vold/outp/1 =
    // 0".
    if (object == in && object == out)
        return "dev";
    if (object == in)
        return "in";
    if (object == out)
        return "out";
    return "#" + std::to_string(object);
}

std::string valueText(const sim::PropertyWrite& write)
{
    std::ostringstream text;
    // The write holds raw data, so the selector decides how to read it; any selector not listed is
    // printed as a UInt32.
    switch (write.address.selector)
    {
    case audioPropertyNominalSampleRate:
        text << write.asDouble();
        break;
    case audioPropertyPhysicalFormat:
        // Only the format's sample rate is shown, so two formats that differ elsewhere print
        // alike.
        text << "format " << write.asStreamDescription().sampleRate;
        break;
    case audioPropertyVolumeDecibels:
    case audioPropertyVolumeScalar:
        text << write.asFloat();
        break;
    case audioPropertyDataSource:
        // The two known source codes print by name; any other code prints in hex.
        if (write.asUInt32() == audioDataSourceAnalog)
            text << "analog";
        else if (write.asUInt32() == audioDataSourceDigital)
            text << "digital";
        else
            text << std::hex << write.asUInt32();
        break;
    default:
        text << write.asUInt32();
        break;
    }
    return text.str();
}
} // namespace

std::string describeReport(const sim::HidReport& report)
{
    const auto& bytes = report.bytes;
    std::string prefix;
    // A report of another type or ID is still decoded, but marked so that it never equals a plain
    // expected line.
    if (report.type != hidReportTypeOutput || report.reportID != 0)
        prefix = "(not output report 0) ";
    if (bytes == asSent(golden::attach))
        return prefix + "attach";
    if (bytes == asSent(golden::monitoringOn))
        return prefix + "monitoring on";
    if (bytes == asSent(golden::monitoringOff))
        return prefix + "monitoring off";
    // Channel-status frames differ only in two bytes. The flags and rate are read from their
    // positions and a golden frame is rebuilt from them, so the frame matches only if every other
    // byte is as expected; flags 05 and rate 20 give "status 05 20".
    if (bytes.size() == golden::channelStatusFrame.size())
    {
        const auto flags = bytes[golden::channelStatusFlagIndex];
        const auto rate = bytes[golden::channelStatusRateIndex];
        if (bytes == asSent(golden::channelStatus(flags, rate)))
            return prefix + "status " + golden::hexText(std::array{flags, rate});
    }
    // Anything unrecognised falls back to its raw bytes in hex, or to just "bytes" when it is
    // empty.
    return prefix + "bytes" + (bytes.empty() ? "" : " " + golden::hexText(bytes));
}

Lines reportLines()
{
    Lines lines;
    for (const auto& report : sim::hidReports())
        lines.push_back(describeReport(report));
    return lines;
}

std::string describeWrite(const sim::PropertyWrite& write)
{
    std::string text = objectLabel(write.object) + " " + fourCCToString(write.address.selector) +
                       "/" + fourCCToString(write.address.scope) + "/" +
                       std::to_string(write.address.element) + " = " + valueText(write);
    // A nonzero status is appended after "!" as a four-character code.
    if (write.status != 0)
        text += " !" + fourCCToString((FourCharCode)write.status);
    return text;
}

Lines writeLines()
{
    Lines lines;
    for (const auto& write : sim::propertyWrites())
        lines.push_back(describeWrite(write));
    return lines;
}

juce::File settingsFile()
{
    return panelSettingsOptions().getDefaultFile();
}

void PanelInWindow::SetUp()
{
    sim::resetSimulation();
    // Deleting the whole folder also removes kept-aside and temporary files from an earlier test.
    settingsFile().getParentDirectory().deleteRecursively();
    // Away from the faders, so no group links by hovering.
    juce::Desktop::setMousePosition({0, 0});

    window = std::make_unique<juce::DocumentWindow>("K71VT", juce::Colours::lightgrey,
                                                    juce::DocumentWindow::allButtons);
    window->setUsingNativeTitleBar(true);
    // The window takes ownership of the panel, so this raw pointer must never be deleted here;
    // deletePanel clears it after the window is gone.
    panel = new MainComponent();
    window->setContentOwned(panel, true);
    window->setTopLeftPosition(100, 100);
    window->setVisible(true);
}

void PanelInWindow::TearDown()
{
    deletePanel();
    sim::resetSimulation();
}

void PanelInWindow::deletePanel()
{
    window.reset();
    panel = nullptr;
}

void PanelInWindow::attach(const sim::InterfaceConfig& config)
{
    sim::plugInterface(config);
    // The attach ends once the panel reports the device; settle then waits out the writes and
    // reports that the attach started.
    ASSERT_TRUE(pumpUntil([this] { return panel->deviceAttached; }));
    settle();
}

void PanelInWindow::detach()
{
    sim::unplugInterface();
    // A detach counts as done only when the input group is hidden and both global device IDs are
    // back at 0.
    ASSERT_TRUE(pumpUntil(
        [this] {
            return !panel->sliderGroupIn->isVisible() && gInAudioObjectID == 0 &&
                   gOutAudioObjectID == 0;
        }));
}

void PanelInWindow::settle()
{
    // The panel may read values back several times: each round waits for the simulator's
    // notifications, delivers the events they posted, and returns once the read-back timer is
    // stopped. A timer that stops only after pumping starts another round, because the read-back
    // can raise new notifications. Fifty rounds without quiet fail the test.
    for (int round = 0; round < 50; ++round)
    {
        ASSERT_TRUE(sim::waitForAudioNotifications());
        // The events the notifications raised are posted to this thread.
        flushPostedMessages();
        if (!panel->isTimerRunning(MainComponent::readBackTimer))
            return;
        ASSERT_TRUE(
            pumpUntil([this] { return !panel->isTimerRunning(MainComponent::readBackTimer); }));
    }
    FAIL() << "the panel kept reading back";
}

void PanelInWindow::chooseConCopyAndMonitoring()
{
    click(*panel->buttonCon);
    click(*panel->buttonCopy);
    click(*panel->buttonToggleMonitoring);
    // One settle after all three clicks waits for the writes and reports they caused.
    settle();
}

void PanelInWindow::click(juce::Button& button)
{
    button.triggerClick();
    // The click is a posted message.
    flushPostedMessages();
}
} // namespace k71test
