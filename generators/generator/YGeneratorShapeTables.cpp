/*
 * Computes the built-in shape tables from formulas and turns a shape value into a caption.
 * BuildShapeTables fills the names, the wave tables and the step curves once, and ShapeCaption
 * reads the names from that same catalogue. The two builders write separate tables, but inside
 * each some tables are derived from earlier ones, so the order of steps there matters.
 */
#include "generators/generator/YGeneratorShapeTables.h"

#include "foundation/format/YFormatter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{

constexpr int32_t kN = YGeneratorShapeTables::kWaveLength;
constexpr int32_t kQuarter = kN / 4;
constexpr int32_t kHalf = kN / 2;
constexpr int32_t kSteps = YGeneratorShapeTables::kStepShapeLength;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The position is the shape number, so a new or moved entry shifts the captions of those after it.
// Names repeat, "Saw" being both 13 and 33, and so cannot identify a shape.
constexpr const char* kNames[YGeneratorShapeTables::kShapeCount] = {
    "Exponential", "Triangle", "Sine power 8", "Sine power 4", "Sine square", "Sine", "Harmonics",
    "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle", "Rect-saw", "Saw",
    "Noise", "Mess", "Default", "Linear up", "Linear down", "Sqr up", "Sqr down", "4th up", "4th down",
    "SqrRoot up", "SqrRoot down", "1/4th up", "1/4th down", "Sine up", "Sine down", "Step left smooth",
    "Step right smooth", "Step left", "Step right", "Saw", "Saw down", "Sine saw", "Sine saw down",
    "Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4",
    "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror", "Wobble 4 mirror", "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror", "Wobble 4 mirror"};

/// A shape with odd quarter-wave symmetry from its rising quarter f(j), j = 1..2048.
template <typename F> void FillOdd(float* t, F f)
{
    t[0] = 0.0f;
    t[kHalf] = 0.0f;
    // One value lands in four places: j = 1 fills 1 and 4095, and negated 4097 and 8191. Indices 0
    // and 4096 are not reached, hence the zeros set above.
    for (int32_t j = 1; j <= kQuarter; ++j)
    {
        const auto v = static_cast<float>(f(static_cast<double>(j)));
        t[j] = v;
        t[kHalf - j] = v;
        t[kHalf + j] = -v;
        t[kN - j] = -v;
    }
}

double Quarter(double j)
{
    return std::sin(kTwoPi * j / kN);
}

void BuildWaves(YGeneratorShapeTables& s)
{
    auto& w = s.WaveTables;
    FillOdd(w[0], [](double j) { return std::pow(j / kQuarter, 4.0); });
    FillOdd(w[1], [](double j) { return j / kQuarter; });
    // An even power loses the sign of the sine; FillOdd restores it by negating the second half.
    FillOdd(w[2], [](double j) { return std::pow(Quarter(j), 8.0); });
    FillOdd(w[3], [](double j) { return std::pow(Quarter(j), 4.0); });
    FillOdd(w[4], [](double j) { return std::pow(Quarter(j), 2.0); });
    FillOdd(w[5], [](double j) { return Quarter(j); });
    for (int32_t n = 0; n < kN; ++n)
    {
        const double x = kTwoPi * n / kN;
        w[6][n] = static_cast<float>(0.5 * std::sin(x) + 0.3 * std::sin(2 * x) + 0.1 * std::sin(4 * x));
        // Builds on w[6], which must already hold this sample.
        w[7][n] = static_cast<float>(static_cast<double>(w[6][n]) + 0.05 * std::sin(8 * x) + 0.02 * std::sin(16 * x));
        w[8][n] = static_cast<float>(0.3 * std::sin(x) + 0.2 * (std::sin(1.1 * x) + std::sin(1.2 * x) + std::sin(1.3 * x)) +
                                     0.1 * std::sin(1.4 * x));
    }
    // The partials at 1.1 to 1.4 do not complete whole cycles, so the table's ends would not meet.
    // The fade runs from 0 at the outermost sample to 1 at the 1024th on both sides.
    for (int32_t i = 0; i < 1024; ++i)
    {
        const double fade = i / 1023.0;
        w[8][i] = static_cast<float>(w[8][i] * fade);
        w[8][kN - 1 - i] = static_cast<float>(w[8][kN - 1 - i] * fade);
    }
    FillOdd(w[9], [](double j) { return std::sqrt(Quarter(j)); });
    FillOdd(w[10], [](double j) { return std::pow(Quarter(j), 0.2); });

    for (int32_t n = 0; n < kN; ++n)
        s.SquareTable[n] = n < kHalf ? 1.0f : -1.0f;
    std::copy(s.SquareTable, s.SquareTable + kN, w[11]);
    // Softens the copy's edges over 16 samples, from 0 at i = 0 to full level at i = 15, while
    // SquareTable keeps its hard steps.
    for (int32_t i = 0; i < 16; ++i)
    {
        const auto edge = static_cast<float>(i / 15.0);
        w[11][i] = edge;
        w[11][kHalf - 1 - i] = edge;
        w[11][kHalf + i] = -edge;
        w[11][kN - 1 - i] = -edge;
    }
    for (int32_t n = 0; n < kN; ++n)
    {
        // Stays at 1 up to n = 2048, crosses 0 at 4096 and stays at -1 from 6144 on.
        w[12][n] = static_cast<float>(std::clamp(2.0 - n / 2048.0, -1.0, 1.0));
        w[13][n] = static_cast<float>(1.0 - n / 4096.0);
    }
    // The fixed start makes the noise the same in every run. The unsigned product wraps by design
    // of the arithmetic: the first step gives x = 2531011, v = 38 and a sample of about -0.998.
    uint32_t x = 0;
    for (int32_t n = 0; n < kN; ++n)
    {
        x = x * 214013u + 2531011u;
        uint32_t v = (x >> 16) & 0x7fffu;
        // Without this the top value would map to exactly 1; now samples stay in -1 up to just
        // below 1.
        if (v == 32767u)
            v = 0;
        w[14][n] = static_cast<float>(v * 2.0 / 32767.0 - 1.0);
        const uint32_t h = (static_cast<uint32_t>(n) * 1111917978u) ^ 0xccdd1122u;
        w[15][n] = static_cast<float>((h % 1000000u) * 2e-6 - 1.0);
    }
}

void BuildStepShapes(YGeneratorShapeTables& s)
{
    auto& t = s.StepShapeTables; // shape number n is t[n - 16]
    const auto fill = [&t](int32_t shape, auto f) {
        // Dividing by 1023, not 1024, makes x reach exactly 1 at the last point.
        for (int32_t i = 0; i < kSteps; ++i)
            t[shape - 16][i] = static_cast<float>(f(i / 1023.0, i));
    };
    const auto reverse = [&t](int32_t shape, int32_t of) {
        for (int32_t i = 0; i < kSteps; ++i)
            t[shape - 16][i] = t[of - 16][kSteps - 1 - i];
    };
    const auto frac = [](double y) { return y - std::floor(y); };
    fill(16, [](double, int32_t) { return 1.0; });
    fill(17, [](double x, int32_t) { return x; });
    fill(19, [](double x, int32_t) { return x * x; });
    fill(21, [](double x, int32_t) { return std::pow(x, 4.0); });
    fill(23, [](double x, int32_t) { return std::sqrt(x); });
    fill(25, [](double x, int32_t) { return std::sqrt(std::sqrt(x)); });
    fill(27, [](double x, int32_t) { return 0.5 - 0.5 * std::cos(std::numbers::pi * x); });
    // Shapes 18 to 28 with even numbers are mirrors of the one before, so the odd ones must be
    // filled first.
    for (int32_t shape = 17; shape <= 27; shape += 2)
        reverse(shape + 1, shape);
    fill(29, [](double x, int32_t) { return std::pow(0.5 + 0.5 * std::sin(std::numbers::pi * x), 8.0); });
    fill(30, [](double x, int32_t) { return std::pow(0.5 + 0.5 * std::sin(std::numbers::pi * x), 8.0); });
    fill(31, [](double, int32_t i) { return i < 512 ? 0.0 : 1.0; });
    reverse(32, 31);
    fill(33, [](double x, int32_t) { return 1.0 - std::fabs(2.0 * x - 1.0); });
    fill(34, [](double x, int32_t) { return std::fabs(2.0 * x - 1.0); });
    fill(35, [](double x, int32_t) { return 0.5 - 0.5 * std::cos(kTwoPi * x); });
    fill(36, [](double x, int32_t) { return 0.5 + 0.5 * std::cos(kTwoPi * x); });
    for (int32_t g = 0; g < 2; ++g)
    {
        const double exponent = g == 0 ? 1.6 : 0.625;
        const int32_t first = g == 0 ? 37 : 41;
        fill(first, [exponent](double x, int32_t) { return std::pow(x, exponent); });
        // These have k teeth, each rising further as the factor grows from 0.8 to 1. At x = 1 the
        // fraction is 0, so the last point drops to 0, unlike the single curve that ends at 1.
        for (int32_t k = 2; k <= 4; ++k)
            fill(first + k - 1, [&, k](double x, int32_t) { return std::pow(frac(k * x), exponent) * (0.8 + 0.2 * x); });
        // The mirrors lie 8 numbers up: 37 to 40 go to 45 to 48, and 41 to 44 go to 49 to 52.
        for (int32_t k = 0; k < 4; ++k)
            reverse(first + 8 + k, first + k);
    }
}

// In the default rounding mode a tie goes to the even number: 62.5 gives 62 and 63.5 gives 64.
int32_t RoundHalfEven(double v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

} // namespace

const YGeneratorShapeTables& YGeneratorShapeTables::BuildShapeTables()
{
    // The static local is initialised once even when threads race for it. The tables take about
    // 692 KiB, which on the heap does not burden the calling thread's stack.
    static const std::unique_ptr<YGeneratorShapeTables> tables = [] {
        auto t = std::make_unique<YGeneratorShapeTables>();
        std::copy(std::begin(kNames), std::end(kNames), t->ShapeNames);
        BuildWaves(*t);
        BuildStepShapes(*t);
        return t;
    }();
    return *tables;
}

YString YGeneratorShapeTables::ShapeCaption(double shape)
{
    const YGeneratorShapeTables& t = BuildShapeTables();
    // NaN is replaced first, because clamp would let it through and the cast to an integer below
    // would be undefined. At 15 the preset pair i = 14, p = 100 names shape 15 without looking at
    // 16, which is a step curve.
    const double s = std::clamp(std::isnan(shape) ? 0.0 : shape, 0.0, 15.0);
    int32_t i = 14;
    double p = 100.0;
    if (s < 15.0)
    {
        i = static_cast<int32_t>(std::floor(s));
        p = 100.0 * (s - i);
    }
    const int32_t r = RoundHalfEven(p);
    // Rounding can land on a whole shape: 5.004 gives 0 and reads "Sine", 5.996 gives 100 and
    // reads "Harmonics".
    if (r == 0)
        return YString(t.ShapeNames[i]);
    if (r == 100)
        return YString(t.ShapeNames[i + 1]);
    return YFormatter(YString::FromLiteral("{0}% {1}, {2}% {3}"))
        .ArgInt(100 - r)
        .Arg(YString(t.ShapeNames[i]))
        .ArgInt(r)
        .Arg(YString(t.ShapeNames[i + 1]))
        .GetResult();
}
