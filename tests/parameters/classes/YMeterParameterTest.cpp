#include "parameters/classes/YMeterParameter.h"

#include "parameters/base/YParameterEventArgs.h"
#include "parameters/classes/YMeterUpdates.h"
#include "runtime/events/YEventListener.h"
#include "runtime/events/YEventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

class Recorder : public YEventListener
{
public:
    void OnEvent(YParameterEventArgs& args)
    {
        ++m_count;
        m_last = args.parameter;
    }

    int32_t m_count = 0;
    YParameterBase* m_last = nullptr;
};

/// A decibel meter over -80..0 dB starting at -80 dB, as the plug-ins' level meters are.
void InitDecibelMeter(YMeterParameter& meter)
{
    meter.Value().SetMinMax(-80.0, 0.0);
    meter.Value().SetDefault(-80.0);
    meter.Init(nullptr, YString("Level dB"), YString(), YString());
    meter.SetBoth(-80.0);
}

uint64_t Bits(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

} // namespace

TEST(YMeterParameterTest, AWriteIsPostedToTheGuiByTheTimersSideOnce)
{
    YMeterParameter meter;
    InitDecibelMeter(meter);
    Recorder recorder;
    meter.GuiUpdateEvent().AddListener(&recorder, &Recorder::OnEvent);
    EXPECT_FALSE(meter.PostIfMoved()) << "nothing moved yet";
    YPeakLevel levels;
    SetDecibelLevelWithLinearFall(meter, 40.0 / 48000.0, 0.5, 256, levels);
    SetDecibelLevelWithLinearFall(meter, 40.0 / 48000.0, 0.25, 256, levels);
    EXPECT_EQ(meter.GuiUpdateEvent().GetPendingCount(), 0) << "the audio thread's writes post nothing";
    EXPECT_TRUE(meter.PostIfMoved());
    EXPECT_FALSE(meter.PostIfMoved()) << "one update for the writes since the last call";
    EXPECT_EQ(meter.GuiUpdateEvent().GetPendingCount(), 1);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.m_count, 1);
    EXPECT_EQ(recorder.m_last, &meter);
    SetDecibelLevelWithLinearFall(meter, 40.0 / 48000.0, 0.0, 256, levels);
    EXPECT_TRUE(meter.PostIfMoved());
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.m_count, 2);
}

TEST(YMeterParameterTest, DecibelFallGivesTheFormulasBitsWithAndWithoutTheLogarithm)
{
    // new := min(max(max(old - frames x fall, 20 log10(max(peak, 1e-10))), -80), 0), the order
    // of the range hold aside (the range's ends never cross here), over peaks that win, lose, tie
    // with the fallen level's amplitude to within rounding, silence, peaks above full scale and
    // not-a-number, frame counts that change, and levels written from outside in between; a
    // second meter of another history takes each peak's level after the first, as the next
    // module's input meter does after a module's output meter.
    YMeterParameter meter, next;
    InitDecibelMeter(meter);
    InitDecibelMeter(next);
    next.SetBoth(-20.0);
    double nextExpected = -20.0;
    YPeakLevel levels;
    const double fall = 40.0 / 48000.0;
    double expected = -80.0;
    uint32_t state = 12345u;
    const auto unit = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    int32_t logless = 0;
    for (int32_t step = 0; step < 200000; ++step)
    {
        const int32_t frames = step % 97 == 0 ? 1 + static_cast<int32_t>(unit() * 1000.0) : 256;
        const double fallen = expected - frames * fall;
        double peak;
        switch (step % 11)
        {
        case 0: peak = std::pow(10.0, fallen / 20.0); break;
        case 1: peak = std::nextafter(std::pow(10.0, fallen / 20.0), 0.0); break;
        case 2: peak = std::pow(10.0, fallen / 20.0) * (1.0 + 1e-12); break;
        case 3: peak = step % 3 == 0 ? 0.0 : 1e-12; break;
        case 4: peak = step % 5 == 0 ? std::numeric_limits<double>::quiet_NaN() : 2.0; break;
        case 5: peak = std::pow(10.0, fallen / 20.0) * (1.0 - 2e-9); break;
        default: peak = std::pow(10.0, (unit() * 84.0 - 82.0) / 20.0) * (step % 1000 < 500 ? 1.0 : 0.01); break;
        }
        if (step % 4999 == 0)
        {
            // A level written from outside: the next update starts from it.
            expected = -unit() * 80.0;
            meter.SetBoth(expected);
        }
        const double before = meter.Value().Get();
        const double input = 20.0 * std::log10(std::max(peak, 1e-10));
        double held = std::max(expected - frames * fall, input);
        if (held > 0.0)
            held = 0.0;
        if (held < -80.0)
            held = -80.0;
        SetDecibelLevelWithLinearFall(meter, fall, peak, frames, levels);
        ASSERT_EQ(Bits(meter.Value().Get()), Bits(held)) << "step " << step << " from " << before << " peak " << peak;
        ASSERT_EQ(Bits(meter.GetApplied()), Bits(held)) << step;
        logless += held == expected - frames * fall && input < held ? 1 : 0;
        expected = held;
        const double nextHeld = std::clamp(std::max(nextExpected - frames * fall, input), -80.0, 0.0);
        SetDecibelLevelWithLinearFall(next, fall, peak, frames, levels);
        ASSERT_EQ(Bits(next.Value().Get()), Bits(nextHeld)) << "second meter, step " << step;
        nextExpected = nextHeld;
    }
    EXPECT_GT(logless, 10000) << "the fallen level won often enough for the test to mean something";
}
