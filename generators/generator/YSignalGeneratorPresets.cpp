/*
 * Draws random values for the edited harmonics' generation settings and turns a preset change into
 * a render request. Randomize alters the settings alone, so OnRandomize follows it with
 * RenderCustomSample, which regenerates the harmonics from them, and then with the copy that makes
 * the result active.
 */
#include "generators/generator/YSignalGenerator.h"

#include "foundation/core/YGlobalRandom.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kFullDraw = 4294967295.0; // 2^32 - 1

/// One draw of the library's random generator as u in 0..1 (the largest draw counts as 0) or as
/// r in -1..1 (the largest draw counts as -1).
struct SettingsDraw
{
    uint32_t v = YGlobalRandom::Next();

    double Unit() const noexcept { return v == 0xffffffffu ? 0.0 : v / kFullDraw; }
    double Signed() const noexcept { return v == 0xffffffffu ? -1.0 : v * 2.0 / kFullDraw - 1.0; }
};

double Unit() { return SettingsDraw().Unit(); }
double Signed() { return SettingsDraw().Signed(); }

} // namespace

void YSignalGenerator::OnPresetChanged()
{
    RequestRender(true);
}

void YSignalGenerator::OnRandomize()
{
    if (Mode != kModeHarmonics)
        return;
    Randomize(1.0);
    RenderCustomSample(EditedHarmonics);
    ApplyPendingSettings();
}

void YSignalGenerator::Randomize(double amount)
{
    YGeneratorHarmonicsBlock& b = EditedHarmonics;
    if (amount >= 0.9999999999)
    {
        // The square root leans the draw towards 1: u = 0.25 already gives 0. Slope squares its
        // draw and leans the other way, so u = 0.5 gives -0.5.
        b.Harmonicity = 2.0 * std::sqrt(Unit()) - 1.0;
        const double slope = Unit();
        b.Slope = 2.0 * slope * slope - 1.0;
        b.Fullness = Unit();
        b.FundamentalMinimum = std::sqrt(Unit());
        const uint32_t seed = YGlobalRandom::Next();
        Seed = seed == 0xffffffffu ? 0 : seed;
        b.Sharpen = Unit() > 0.5 ? -1.0 : Signed();
        for (double* setting : {&b.Noise, &b.Clean, &b.Compress, &b.Harmonize, &b.SampleRatio})
            *setting = Unit() > 0.5 ? 0.0 : Unit();
        return;
    }
    // Adds one signed draw scaled by amount, then limits the sum: 0.9 with a draw of 0.8 at amount
    // 0.5 reaches 1.3 and is held at 1.
    const auto move = [amount](double& setting, double low) { setting = std::clamp(setting + Signed() * amount, low, 1.0); };
    move(b.Harmonicity, -1.0);
    move(b.Slope, -1.0);
    move(b.Fullness, 0.0);
    move(b.FundamentalMinimum, 0.0);
    move(b.Sharpen, -1.0);
    for (double* setting : {&b.Noise, &b.Clean, &b.Compress, &b.Harmonize, &b.SampleRatio})
        move(*setting, 0.0);
}
