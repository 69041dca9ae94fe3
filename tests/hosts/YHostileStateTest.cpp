#include "tests/hosts/detail/YAaxTestHost.h"
#include "tests/hosts/detail/YBoundedChild.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"
#include "tests/support/YInflationBomb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// State chunks that unpack to a gigabyte, and ones within the document byte bound that hold
// millions of empty elements, given to the product's libraries through their host entries in a child
// whose memory may grow by at most kBudget and which an alarm ends: each is refused while it is
// read, within that memory, and the plug-in keeps its settings and still plays.

using namespace YVst3;

namespace
{

constexpr int64_t kBudget = int64_t{1} << 30;
constexpr ParamID kBypass = 32767;

/// The hostile chunks, made once for the whole program: bombs in both document forms, a gigabyte
/// of YBX and a quarter of one of text XML (either far past what the budget lets a reader
/// collect), and documents of empty sibling elements, 16 M in YBX and 15 M in text XML (each just
/// within the byte bound, and gigabytes as a tree) and 2 M of each, whose tree would still fit in
/// kBudget.
const std::vector<std::vector<uint8_t>>& HostileChunks()
{
    static const std::vector<std::vector<uint8_t>> chunks = {
        MakeInflationBomb(int64_t{1} << 30, YBXBombHead()), MakeInflationBomb(int64_t{1} << 28, XMLBombHead()),
        MakeSiblingDocument(int64_t{16} << 20, true),        MakeSiblingDocument(int64_t{15} << 20, false),
        MakeSiblingDocument(int64_t{2} << 20, true),         MakeSiblingDocument(int64_t{2} << 20, false)};
    return chunks;
}

} // namespace

TEST(YHostileStateTest, VST3SetStateRefusesAChunkPastTheDocumentBounds)
{
    for (const std::vector<uint8_t>& chunk : HostileChunks())
    {
        ASSERT_LT(chunk.size(), size_t{2} << 20);
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YVst3TestHost host(BRV_VST3_LIBRARY);
            host.Start();
            YVst3Host::Changes changes;
            changes.Add(kBypass, {{0, 1.0}});
            host.Process(64, 0.0f, &changes);
            YVst3Host::Stream stream;
            stream.data = chunk;
            YVst3Host::Stream again;
            again.data = chunk;
            const bool refused = host.component->setState(&stream) != kResultOk && host.controller->setState(&again) != kResultOk;
            host.Process(512, 0.25f);
            return refused && host.controller->getParamNormalized(kBypass) == 1.0;
        }, 60);
        EXPECT_EQ(result, "ok") << chunk.size() << " bytes";
    }
}

TEST(YHostileStateTest, VST2SetChunkRefusesAChunkPastTheDocumentBounds)
{
    for (const std::vector<uint8_t>& hostile : HostileChunks())
    {
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YVst2TestHost host(BRV_VST2_LIBRARY);
            host.Start();
            host.effect->setParameter(host.effect, 0, 0.75f);
            const float before = host.effect->getParameter(host.effect, 0);
            std::vector<uint8_t> chunk = hostile;
            const bool refused = host.Dispatch(YVst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()) == 0 &&
                                 host.Dispatch(YVst2::effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data()) == 0;
            host.Process(512, 0.25f);
            return refused && host.effect->getParameter(host.effect, 0) == before;
        }, 60);
        EXPECT_EQ(result, "ok") << hostile.size() << " bytes";
    }
}

TEST(YHostileStateTest, AAXSetChunkRefusesAChunkPastTheDocumentBounds)
{
    constexpr uint32_t kState = YAax::FourChar("Quil");
    for (const std::vector<uint8_t>& hostile : HostileChunks())
    {
        const std::string result = RunInBoundedChild(kBudget, [&] {
            YAaxTestHost host(BRV_AAX_LIBRARY);
            const std::vector<uint8_t> before = host.SaveChunk(kState);
            const bool refused = host.LoadChunk(kState, hostile) == YAax::kIncorrectChunkSize;
            host.Process(512, 0.25f);
            return refused && !before.empty() && host.SaveChunk(kState) == before;
        }, 60);
        EXPECT_EQ(result, "ok") << hostile.size() << " bytes";
    }
}
