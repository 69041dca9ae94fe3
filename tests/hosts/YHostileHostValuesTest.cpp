/*
 * Feeds the built VST3 and VST2 libraries sample rates, block sizes, parameter values, events and
 * transport data outside their range. Each host lives inside a lambda given to RunInBoundedChild,
 * whose string the test compares with "ok". The refusal tests check the format's answer first and
 * then render ordinary input, so that output channel 0 shows whether the plug-in survived with
 * finite samples. The set-up tests build a new host per value, while the two non-finite tests keep
 * one host throughout, so whatever one value leaves behind is carried into the next.
 */
#include "plugin/YAudioPluginInterface.h"
#include "tests/hosts/detail/YBoundedChild.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

// Values a hostile or broken host sends, through the product's own libraries as a host loads
// them, each in a child whose memory may grow by at most kBudget: every one is refused (or
// clamped) through the format's own answer, and the plug-in then still plays.

using namespace YVst3;

namespace
{

// 1536 x 2^20 = 1,610,612,736, that is 1.5 GiB.
constexpr int64_t kBudget = int64_t{1536} << 20;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// True when every sample of the host's last output block is finite.
bool FiniteOutput(const std::vector<float>& out)
{
    // An empty block passes, because no sample is there to fail.
    for (float v : out)
        if (!std::isfinite(v))
            return false;
    return true;
}

// In kRefusedSetups one member of each pair is out of range and the other is ordinary, so a
// refusal can be traced to a single value.
struct SetupCase
{
    double rate;
    int32_t maxBlock;
};

// 3072001 and kLargestBlockSize + 1 sit one step past the highest values that the end of the first
// test expects to be accepted.
const SetupCase kRefusedSetups[] = {
    {1e10, 512}, {1e300, 512}, {kInfinity, 512}, {-kInfinity, 512}, {kNaN, 512}, {-48000.0, 512}, {3072001.0, 512},
    {48000.0, INT_MAX}, {48000.0, YAudioPluginInterface::kLargestBlockSize + 1},
};

} // namespace

TEST(YHostileHostValuesTest, VST3SetupProcessingRefusesRatesAndBlocksThePlugInCannotServe)
{
    for (const SetupCase& c : kRefusedSetups)
    {
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YVst3TestHost host(BRV_VST3_LIBRARY);
            ProcessSetup setup{kRealtime, kSample32, c.maxBlock, c.rate};
            if (host.processor->setupProcessing(setup) != kResultFalse)
                return false;
            // The valid set-up comes after the refused one on the same component, so a refusal
            // that left it half configured would show here.
            host.Start(48000.0, 512);
            host.Process(512, 0.25f);
            return FiniteOutput(host.out[0]);
        });
        EXPECT_EQ(result, "ok") << "rate " << c.rate << ", largest block " << c.maxBlock;
    }
    // The edges of what is served are taken.
    const std::string served = RunInBoundedChild(kBudget, [] {
        YVst3TestHost host(BRV_VST3_LIBRARY);
        ProcessSetup highest{kRealtime, kSample32, YAudioPluginInterface::kLargestBlockSize, 3072000.0};
        ProcessSetup lowest{kRealtime, kSample32, 1, 100.5};
        // The second set-up goes to the same processor straight after the first, so the largest
        // configuration must also be replaceable by the smallest.
        return host.processor->setupProcessing(highest) == kResultOk && host.processor->setupProcessing(lowest) == kResultOk;
    });
    EXPECT_EQ(served, "ok");
}

TEST(YHostileHostValuesTest, VST2RefusesRatesAndBlocksThePlugInCannotServe)
{
    // The rate travels as a float, so 1e30 stands in for the 1e300 of the VST3 list. 50 is finite
    // and positive, so only a lower bound above zero can refuse it.
    const float rates[] = {1e10f, 1e30f, 3.1e6f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.0f, 50.0f};
    for (const float rate : rates)
    {
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YVst2TestHost host(BRV_VST2_LIBRARY);
            if (host.Dispatch(YVst2::effSetSampleRate, 0, 0, nullptr, rate) != 0)
                return false;
            // No valid rate is sent after the refusal, so this render runs on whatever rate the
            // plug-in held before it.
            host.Dispatch(YVst2::effMainsChanged, 0, 1);
            host.Process(256, 0.25f);
            return FiniteOutput(host.out[0]);
        });
        EXPECT_EQ(result, "ok") << "rate " << rate;
    }
    // The 64-bit values past the int32 range become other block sizes when narrowed: INT32_MAX and
    // 65,537 among them. Each is refused, and the set-up that follows still sizes for 512 frames.
    const intptr_t wrapped = intptr_t{1} << 32;
    // Subtracting 2^32 leaves the low 32 bits alone: 512 - 4,294,967,296 = -4,294,966,784 narrows
    // back to 512, the size already set, and 2^40 narrows to 0. Such values can be refused only if
    // the range is checked on the full 64-bit value, before narrowing.
    const intptr_t blocks[] = {INT_MAX,
                               intptr_t{YAudioPluginInterface::kLargestBlockSize} + 1,
                               intptr_t{1} << 40,
                               intptr_t{INT32_MAX} - wrapped,
                               intptr_t{YAudioPluginInterface::kLargestBlockSize} + 1 - wrapped,
                               intptr_t{512} - wrapped,
                               intptr_t{INT32_MIN} - 1,
                               -(intptr_t{1} << 40)};
    for (const intptr_t block : blocks)
    {
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YVst2TestHost host(BRV_VST2_LIBRARY);
            // The answers are 1 for taken and 0 for refused. The valid rate and size must be taken
            // first, so that the refusal has a good set-up to preserve.
            const bool refused = host.Dispatch(YVst2::effSetSampleRate, 0, 0, nullptr, 48000.0f) == 1 &&
                                 host.Dispatch(YVst2::effSetBlockSize, 0, 512) == 1 &&
                                 host.Dispatch(YVst2::effSetBlockSize, 0, block) == 0;
            host.Dispatch(YVst2::effMainsChanged, 0, 1);
            host.Process(512, 0.25f);
            return refused && FiniteOutput(host.out[0]);
        }, 60);
        EXPECT_EQ(result, "ok") << "largest block " << block;
    }
    // Any int32 up to the bound is served; less than one frame counts as one.
    for (const intptr_t block : {intptr_t{YAudioPluginInterface::kLargestBlockSize}, intptr_t{1}, intptr_t{0},
                                 intptr_t{-5}, intptr_t{INT32_MIN}})
    {
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YVst2TestHost host(BRV_VST2_LIBRARY);
            const bool served = host.Dispatch(YVst2::effSetSampleRate, 0, 0, nullptr, 48000.0f) == 1 &&
                                host.Dispatch(YVst2::effSetBlockSize, 0, block) == 1;
            host.Dispatch(YVst2::effMainsChanged, 0, 1);
            // For the sizes that count as one frame, this block is 512 times longer than
            // announced, and the output must still be finite.
            host.Process(512, 0.25f);
            return served && FiniteOutput(host.out[0]);
        }, 60);
        EXPECT_EQ(result, "ok") << "largest block " << block;
    }
}

TEST(YHostileHostValuesTest, VST3NonFiniteValuesAreRefusedOrClampedBeforeAnyConversion)
{
    const std::string result = RunInBoundedChild(kBudget, [] {
        YVst3TestHost host(BRV_VST3_LIBRARY);
        host.Start();
        // Once ok is false the controller checks are skipped by the short circuit, but the blocks
        // below are still rendered.
        bool ok = true;
        // The controller's own entries answer the format's failure for a NaN.
        String128 text = {};
        // 10000 + 7 is controller 7 of the first channel in the numbering used below, 10000 + 130
        // * channel + controller.
        for (ParamID id : {ParamID{0}, ParamID{1}, ParamID{2}, ParamID{32767}, ParamID{10000 + 7}})
        {
            // NaN has no place in a range and is refused, whereas an infinity can be clamped to an
            // end of it and so still gets a text.
            ok = ok && host.controller->getParamStringByValue(id, kNaN, text) == kResultFalse;
            ok = ok && host.controller->setParamNormalized(id, kNaN) == kResultFalse;
            ok = ok && host.controller->getParamStringByValue(id, kInfinity, text) == kResultOk;
            ok = ok && host.controller->getParamStringByValue(id, -kInfinity, text) == kResultOk;
        }
        // Points, notes and a process context whose every number is out of reach.
        for (const double value : {kNaN, kInfinity, -kInfinity, 1e300})
        {
            YVst3Host::Changes changes;
            for (ParamID id = 0; id < 15; ++id)
                changes.Add(id, {{0, value}, {100, value}});
            changes.Add(32766, {{0, value}});            // the program list
            // For the second channel these ids come to 10258, 10259 and 10137; 128 and 129 follow
            // the 128 ordinary controllers.
            changes.Add(10000 + 130 * 1 + 128, {{3, value}}); // channel pressure
            changes.Add(10000 + 130 * 1 + 129, {{4, value}}); // pitch bend
            changes.Add(10000 + 130 * 1 + 7, {{5, value}});   // a controller
            YVst3Host::Events events;
            Event on{};
            on.type = Event::kNoteOnEvent;
            on.noteOn = NoteOnEvent{0, 60, 0.0f, static_cast<float>(value), 0, -1};
            events.events.push_back(on);
            Event pressure{};
            pressure.type = Event::kPolyPressureEvent;
            pressure.polyPressure = PolyPressureEvent{0, 60, static_cast<float>(value), -1};
            events.events.push_back(pressure);
            Event off{};
            off.type = Event::kNoteOffEvent;
            // Inside the 512-frame block, so the note both starts and ends in every call.
            off.sampleOffset = 200;
            off.noteOff = NoteOffEvent{0, 60, static_cast<float>(value), -1, 0.0f};
            events.events.push_back(off);
            ProcessContext context{};
            context.state = kPlaying | kCycleActive | kProjectTimeMusicValid | kTempoValid | kBarPositionValid | kTimeSigValid;
            context.sampleRate = value;
            context.projectTimeSamples = LLONG_MAX;
            context.projectTimeMusic = value;
            context.barPositionMusic = value;
            // The opposite sign makes the cycle run from minus to plus infinity for one value and
            // backwards for another.
            context.cycleStartMusic = -value;
            context.cycleEndMusic = value;
            context.tempo = value;
            context.timeSigNumerator = INT_MIN;
            // Dividing an integer by this zero is undefined, so the plug-in has to check the
            // signature before it works out a bar length.
            context.timeSigDenominator = 0;
            // Repeating the block lets a non-finite value that reached a filter or smoother show
            // up in later output.
            for (int block = 0; block < 4; ++block)
            {
                host.Process(512, 0.25f, &changes, &events, &context);
                ok = ok && FiniteOutput(host.out[0]);
            }
        }
        return ok;
    });
    EXPECT_EQ(result, "ok");
}

TEST(YHostileHostValuesTest, VST2NonFiniteTransportAndValuesLeaveThePlugInPlaying)
{
    const std::string result = RunInBoundedChild(kBudget, [] {
        YVst2TestHost host(BRV_VST2_LIBRARY);
        host.Start();
        bool ok = true;
        YVst2::TimeInfo time{};
        // The host keeps a pointer, so the edits made in the loop reach it without setting it
        // again.
        host.time = &time;
        for (const double value : {kNaN, kInfinity, -kInfinity, 1e300})
        {
            // Sets the sixteen low flag bits, so the plug-in is told that the fields below are
            // valid and has reason to read them.
            time.flags = 0xFFFF;
            time.samplePos = value;
            time.ppqPos = value;
            time.tempo = value;
            time.barStartPos = value;
            time.cycleStartPos = -value;
            time.cycleEndPos = value;
            time.timeSigNumerator = INT_MIN;
            time.timeSigDenominator = 0;
            // setParameter returns nothing, so the finite output below is the only evidence that
            // the value was handled.
            for (int32_t i = 0; i < 15; ++i)
                host.effect->setParameter(host.effect, i, static_cast<float>(value));
            host.Process(512, 0.25f);
            ok = ok && FiniteOutput(host.out[0]);
        }
        return ok;
    });
    EXPECT_EQ(result, "ok");
}
