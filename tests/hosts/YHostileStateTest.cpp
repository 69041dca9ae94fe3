#include "tests/hosts/detail/YBoundedChild.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"
#include "tests/support/YInflationBomb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// State chunks that unpack to a gigabyte, given to the product's libraries through their host
// entries in a child whose memory may grow by at most kBudget: each is refused while it inflates,
// within that memory, and the plug-in keeps its settings and still plays.

using namespace YVst3;

namespace
{

constexpr int64_t kBudget = int64_t{1} << 30;
constexpr ParamID kBypass = 32767;

/// The bombs in both document forms, made once for the whole program: a gigabyte of YBX and a
/// quarter of one of text XML (either is far past what the budget lets a reader collect).
const std::vector<std::vector<uint8_t>>& Bombs()
{
    static const std::vector<std::vector<uint8_t>> bombs = {MakeInflationBomb(int64_t{1} << 30, YBXBombHead()),
                                                           MakeInflationBomb(int64_t{1} << 28, XMLBombHead())};
    return bombs;
}

} // namespace

TEST(YHostileStateTest, VST3SetStateRefusesAChunkThatUnpacksToAGigabyte)
{
    for (const std::vector<uint8_t>& bomb : Bombs())
    {
        ASSERT_LT(bomb.size(), size_t{2} << 20);
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YVst3TestHost host(BRV_VST3_LIBRARY);
            host.Start();
            YVst3Host::Changes changes;
            changes.Add(kBypass, {{0, 1.0}});
            host.Process(64, 0.0f, &changes);
            YVst3Host::Stream stream;
            stream.data = bomb;
            YVst3Host::Stream again;
            again.data = bomb;
            const bool refused = host.component->setState(&stream) != kResultOk && host.controller->setState(&again) != kResultOk;
            host.Process(512, 0.25f);
            return refused && host.controller->getParamNormalized(kBypass) == 1.0;
        });
        EXPECT_EQ(result, "ok");
    }
}

TEST(YHostileStateTest, VST2SetChunkRefusesAChunkThatUnpacksToAGigabyte)
{
    for (const std::vector<uint8_t>& bomb : Bombs())
    {
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YVst2TestHost host(BRV_VST2_LIBRARY);
            host.Start();
            std::vector<uint8_t> chunk = bomb;
            const bool refused = host.Dispatch(YVst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()) == 0 &&
                                 host.Dispatch(YVst2::effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data()) == 0;
            host.Process(512, 0.25f);
            return refused;
        });
        EXPECT_EQ(result, "ok");
    }
}
