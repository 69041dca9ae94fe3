#include "modulation/links/YLinkRangeParameter.h"
#include "modulation/modulators/YLFO.h"
#include "modulation/parametermodulation/YModulationDepthParameter.h"
#include "modulation/values/YFFTSizeParameter.h"
#include "parameters/values/YValueBipolarSqrt.h"
#include "parameters/values/YValueRatio.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The host's reading of a text (`ParseNormalized`) by the value and parameter kinds that read a
// leading number: "nan" names no value and is read as a word is, an infinity as the end of the
// range it points to, never a position that is not a number.

TEST(YHostTextReadingsTest, NotANumberReadsAsAWordAndAnInfinityAsItsEnd)
{
    YTestSectionHost host;
    YLFO lfo(&host);
    YValueRatio ratio(YValueReference<double>(2.0), 0.0, 20.0);
    YValueBipolarSqrt bipolar(YValueReference<double>(0.3), -1.0, 1.0);
    const int32_t* const noTarget = nullptr;
    YLinkRangeParameter range(YString("range"), 0.5, noTarget);
    YModulationDepthParameter depth(nullptr, nullptr);
    depth.SetNormalized(0.8);
    struct Reader
    {
        const char* kind;
        std::function<double(const char*)> read;
    };
    const std::vector<Reader> readers = {
        {"ratio", [&](const char* t) { return ratio.ParseNormalized(YString(t)); }},
        {"bipolar", [&](const char* t) { return bipolar.ParseNormalized(YString(t)); }},
        {"link range", [&](const char* t) { return range.LinkValue().ParseNormalized(YString(t)); }},
        {"modulation depth", [&](const char* t) { return depth.ParseNormalized(YString(t)); }},
        {"FFT size", [&](const char* t) { return lfo.Pitch().m_fftSize.ParseNormalized(YString(t)); }},
    };
    for (const Reader& r : readers)
    {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(r.read("nan"), r.read("abc"));
        EXPECT_EQ(r.read("-nan"), r.read("abc"));
        EXPECT_EQ(r.read("inf"), 1.0);
        EXPECT_EQ(r.read("-inf"), 0.0);
    }
}
