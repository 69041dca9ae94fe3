#include "plugins/multiband/YLinearPhaseDesigner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kRate = 48000.0;

YLinearPhaseDesigner::Request WindowedSinc(int32_t bands, double lowest)
{
    YLinearPhaseDesigner::Request request;
    request.type = 2;
    request.bands = bands;
    request.length = 2048;
    request.sampleRate = kRate;
    for (int32_t j = 0; j + 1 < bands; ++j)
        request.frequencies[j] = lowest * std::pow(4.0, j);
    return request;
}

/// Whether the crossover's kernels are those a fresh design of the request gives, tap for tap.
bool IsDesignOf(const YLinearPhaseCrossover& crossover, const YLinearPhaseDesigner::Request& request)
{
    YLinearPhaseCrossover reference;
    reference.BuildWindowedSinc(request.bands, request.frequencies, request.sampleRate, request.length, false);
    if (crossover.BandCount() != reference.BandCount())
        return false;
    for (int32_t b = 0; b < reference.BandCount(); ++b)
    {
        const auto& taps = crossover.Kernel(b).Taps();
        const auto& expected = reference.Kernel(b).Taps();
        if (taps.Count() != expected.Count())
            return false;
        for (int32_t i = 0; i < taps.Count(); ++i)
            if (taps[i] != expected[i])
                return false;
    }
    return true;
}

} // namespace

// The worker's designs are taken while they belong to the crossover in force: a later rebuild in
// place makes them stale, another band count does not fit, and a newer request replaces a design
// that was not taken yet; a design is pending from its request until it is taken or a rebuild
// replaces it.
TEST(YLinearPhaseDesignerTest, DesignsAreTakenOnlyWhileTheyFitTheCrossoverInForce)
{
    YLinearPhaseDesigner designer;
    YAnalogCrossover design;
    EXPECT_FALSE(designer.Post(WindowedSinc(3, 100.0))) << "no worker yet";
    designer.Build(WindowedSinc(3, 100.0), design);
    EXPECT_TRUE(IsDesignOf(designer.Current(), WindowedSinc(3, 100.0)));
    ASSERT_TRUE(designer.StartWorker());
    EXPECT_FALSE(designer.TakeReady()) << "nothing designed yet";

    EXPECT_FALSE(designer.HasPending());
    ASSERT_TRUE(designer.Post(WindowedSinc(3, 150.0)));
    EXPECT_TRUE(designer.HasPending());
    designer.WaitUntilDesigned();
    EXPECT_TRUE(designer.TakeReady());
    EXPECT_FALSE(designer.HasPending());
    EXPECT_TRUE(IsDesignOf(designer.Current(), WindowedSinc(3, 150.0)));
    EXPECT_FALSE(designer.TakeReady()) << "taken once";

    // A rebuild in place after the request: the design on its way is stale.
    designer.Post(WindowedSinc(3, 200.0));
    designer.WaitUntilDesigned();
    EXPECT_TRUE(designer.HasPending());
    designer.Build(WindowedSinc(3, 250.0), design);
    EXPECT_FALSE(designer.HasPending()) << "the rebuild replaces what was asked for";
    EXPECT_FALSE(designer.TakeReady());
    EXPECT_TRUE(IsDesignOf(designer.Current(), WindowedSinc(3, 250.0)));

    // Four bands do not fit the running states of three.
    designer.Post(WindowedSinc(4, 100.0));
    designer.WaitUntilDesigned();
    EXPECT_FALSE(designer.TakeReady());
    EXPECT_TRUE(IsDesignOf(designer.Current(), WindowedSinc(3, 250.0)));

    // Two requests before a take: the second one's design arrives.
    for (double lowest : {300.0, 120.0, 90.0})
    {
        designer.Post(WindowedSinc(3, lowest));
        designer.WaitUntilDesigned();
    }
    EXPECT_TRUE(designer.TakeReady());
    EXPECT_TRUE(IsDesignOf(designer.Current(), WindowedSinc(3, 90.0)));
}
