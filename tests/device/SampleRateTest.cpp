// Setting one sample rate on both audio devices.
#include "DeviceTestSupport.h"

#include <optional>
#include <thread>

namespace
{
using namespace k71test;

// The wait runs until the millisecond counter has moved on this far from its start, so a
// call that waited took at least this long. Whether a call waited, and how often, the
// count of rate reads tells: two for a first look alone, four with the look after the wait.
constexpr juce::uint32 rateWaitMs = TAVRIN_RATE_WAIT_MS;

// A fixture that gives hw_setSampleRate two simulated devices, one with input only and one with
// output only, both starting at 44100 Hz. The tests check the order of writes and reads against
// the order in which these two are set up.
class SeparateAudioDevices : public DeviceLink
{
  protected:
    void SetUp() override
    {
        DeviceLink::SetUp();
        sim::AudioDeviceConfig config;
        config.sampleRate = 44100.0;
        config.hasOutput = false;
        input = sim::plugAudioDevice(config);
        // The same config is reused, so the second device differs from the first only in which
        // direction it has.
        config.hasOutput = true;
        config.hasInput = false;
        output = sim::plugAudioDevice(config);
        // hw_setSampleRate reaches the devices through these globals. NoDevicesFailAtOnce sets
        // them to 0 after this, and the writes then go to object 0.
        gInAudioObjectID = input;
        gOutAudioObjectID = output;
    }

    // Runs hw_setSampleRate and tells how long it took.
    bool setRate(double rate, juce::uint32& elapsedMs)
    {
        const auto start = juce::Time::getMillisecondCounter();
        const bool result = hw_setSampleRate(rate);
        // The counter is unsigned, so this subtraction still gives the right span if the counter
        // wraps between the two reads.
        elapsedMs = juce::Time::getMillisecondCounter() - start;
        return result;
    }

    static int rateReads()
    {
        // Only reads of the nominal rate count here. A call that agreed at once makes 2 (input,
        // then output), and a call that waited makes 4.
        int count = 0;
        for (const auto& read : sim::propertyReads())
            if (read.address == propertyAddress("nsrt", "****", 0))
                ++count;
        return count;
    }

    AudioObjectID input = 0, output = 0;
};

TEST_F(SeparateAudioDevices, ExactlyThirtyTwoKilohertzGoesThroughThePhysicalFormat)
{
    EXPECT_TRUE(hw_setSampleRate(32000.0));

    const auto writes = sim::propertyWrites();
    // One write per device, input first; a third write or a different order fails here.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].object, input);
    EXPECT_EQ(writes[1].object, output);
    for (const auto& write : writes)
    {
        EXPECT_EQ(write.address, propertyAddress("pft ", "****", 0));
        ASSERT_EQ(write.data.size(), 40u);
        const AudioStreamDescription format = write.asStreamDescription();
        EXPECT_EQ(format.sampleRate, 32000.0);
        EXPECT_EQ(format.formatID, fourCC("lpcm"));
        // The expected fields are tied together: 2 channels of 16 bits make the 4 bytes per frame,
        // and with 1 frame per packet, 4 bytes per packet.
        EXPECT_EQ(format.formatFlags, 12u);
        EXPECT_EQ(format.bytesPerPacket, 4u);
        EXPECT_EQ(format.framesPerPacket, 1u);
        EXPECT_EQ(format.bytesPerFrame, 4u);
        EXPECT_EQ(format.channelsPerFrame, 2u);
        EXPECT_EQ(format.bitsPerChannel, 16u);
        EXPECT_EQ(format.reserved, 0u);
        EXPECT_EQ(write.status, 0);
    }
    EXPECT_EQ(sim::nominalRate(input), 32000.0);
    EXPECT_EQ(sim::nominalRate(output), 32000.0);
}

TEST_F(SeparateAudioDevices, OtherRatesGoThroughTheNominalRate)
{
    // The rates just off 32000 show that only exactly 32000.0 takes the physical-format path; each
    // write is compared for exact equality.
    for (const double rate : {44100.0, 48000.0, 32000.000001, 31999.999999})
    {
        // Without the clear, each pass would also see the writes left by the rates before it.
        sim::clearRecords();
        hw_setSampleRate(rate);
        const auto writes = sim::propertyWrites();
        ASSERT_EQ(writes.size(), 2u) << rate;
        EXPECT_EQ(writes[0].object, input);
        EXPECT_EQ(writes[1].object, output);
        for (const auto& write : writes)
        {
            EXPECT_EQ(write.address, propertyAddress("nsrt", "****", 0));
            EXPECT_EQ(write.data.size(), 8u);
            EXPECT_EQ(write.asDouble(), rate);
        }
    }
}

TEST_F(SeparateAudioDevices, AgreementReturnsTrueWithoutWaiting)
{
    EXPECT_TRUE(hw_setSampleRate(48000.0));
    EXPECT_EQ(rateReads(), 2);
    const auto reads = sim::propertyReads();
    EXPECT_EQ(reads[0].object, input);
    EXPECT_EQ(reads[1].object, output);
}

TEST_F(SeparateAudioDevices, LastingDisagreementWaitsOnceAndReturnsFalse)
{
    // The input stays at 44100 while the output takes 48000, and the pair never comes to agree.
    sim::refuseAllRates(input);
    juce::uint32 elapsed = 0;
    EXPECT_FALSE(setRate(48000.0, elapsed));
    EXPECT_GE(elapsed, rateWaitMs);
    EXPECT_EQ(rateReads(), 4);
}

TEST_F(SeparateAudioDevices, AgreementReachedDuringTheWaitReturnsTrue)
{
    sim::refuseAllRates(input);
    // The clock settles late, on a thread of the hardware's own: once the first look has
    // found the devices apart, and before the look after the wait.
    sim::setReadHook(
        [this](const sim::PropertyRead&)
        {
            // The hook runs on every read, and the count of 2 confines the change to one point.
            // Joining the thread means the new rate is in place before the read goes on.
            if (rateReads() == 2)
                std::thread([this] { sim::setNominalRate(input, 48000.0); }).join();
        });
    juce::uint32 elapsed = 0;
    const bool agreed = setRate(48000.0, elapsed);
    EXPECT_TRUE(agreed);
    EXPECT_GE(elapsed, rateWaitMs);
    EXPECT_EQ(rateReads(), 4);
}

// What happens to the devices between the first read-back, which finds them apart, and
// the one after the wait.
struct SecondLookCase
{
    const char* what;
    std::optional<double> inputRate, outputRate; // nullopt: the rate can no longer be read
    // What setRate is expected to return for this case.
    bool agreed;
};

class SecondLook : public SeparateAudioDevices, public ::testing::WithParamInterface<SecondLookCase>
{
};

TEST_P(SecondLook, ReadsInputThenOutputAndNeedsBothReads)
{
    const auto& c = GetParam();
    sim::refuseAllRates(input);
    const auto changeTo = [](AudioObjectID device, const std::optional<double>& rate)
    {
        if (rate)
            sim::setNominalRate(device, *rate);
        else
            sim::removeProperty(device, propertyAddress("nsrt", "****", 0));
    };
    sim::setReadHook(
        [&](const sim::PropertyRead&)
        {
            if (rateReads() == 2)
            {
                changeTo(input, c.inputRate);
                changeTo(output, c.outputRate);
            }
        });

    juce::uint32 elapsed = 0;
    EXPECT_EQ(setRate(48000.0, elapsed), c.agreed);
    EXPECT_GE(elapsed, rateWaitMs);

    std::vector<sim::PropertyRead> reads;
    for (const auto& read : sim::propertyReads())
        if (read.address == propertyAddress("nsrt", "****", 0))
            reads.push_back(read);
    // Four reads even when the input's rate cannot be read: the second look still reads the
    // output.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[2].object, input);
    EXPECT_EQ(reads[3].object, output);
    // A read succeeds (status 0) exactly when that device's rate was left readable.
    EXPECT_EQ(reads[2].status == 0, c.inputRate.has_value());
    EXPECT_EQ(reads[3].status == 0, c.outputRate.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SecondLook,
    ::testing::Values(SecondLookCase{"Agreeing", 48000.0, 48000.0, true},
                      SecondLookCase{"StillApart", 44100.0, 48000.0, false},
                      SecondLookCase{"InputUnreadable", std::nullopt, 0.0, false},
                      SecondLookCase{"OutputUnreadable", 0.0, std::nullopt, false},
                      SecondLookCase{"BothUnreadable", std::nullopt, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SeparateAudioDevices, BothRefusingAlikeStillAgree)
{
    sim::refuseAllRates(input);
    sim::refuseAllRates(output);
    EXPECT_TRUE(hw_setSampleRate(48000.0));
    // Both devices stay at 44100 and so agree at the first look. The call returns true with no
    // wait, although each write was refused.
    EXPECT_EQ(rateReads(), 2);
    EXPECT_EQ(sim::nominalRate(input), 44100.0);
    for (const auto& write : sim::propertyWrites())
        EXPECT_EQ(write.status, audioStatusValueRefused);
}

TEST_F(SeparateAudioDevices, PartnerFollowingTheClockAgreesAtOnce)
{
    sim::refuseAllRates(input);
    // The input refuses writes, but its rate follows the output's, so the first look already reads
    // 96000 on both.
    sim::setRateFollows(input, output);
    EXPECT_TRUE(hw_setSampleRate(96000.0));
    EXPECT_EQ(rateReads(), 2);
    EXPECT_EQ(sim::nominalRate(input), 96000.0);
}

TEST_F(SeparateAudioDevices, NoDevicesFailAtOnce)
{
    gInAudioObjectID = 0;
    gOutAudioObjectID = 0;
    EXPECT_FALSE(hw_setSampleRate(48000.0));
    // Even with no devices, the call still makes its two rate reads and its writes, all against
    // object 0, and returns false without waiting.
    EXPECT_EQ(rateReads(), 2);
    for (const auto& write : sim::propertyWrites())
    {
        EXPECT_EQ(write.object, 0u);
        EXPECT_EQ(write.status, audioStatusNoSuchObject);
    }
}
} // namespace
