#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

// A module whose block passes its input unchanged may leave its output unwritten where the entry
// after it reads only that output and writes the first one's input buffers back: the second then
// reads the input and writes the first one's output buffers instead. These tests drive chains of
// such modules as a host does (host values between blocks and at offsets inside them, bypasses,
// states that move the plan, new and in-place host buffers, channel layouts) and check every
// output sample and every meter against the product of the gains, sample by sample.

using namespace YModularTestModules;
using Processor = YAudioPluginModular::Processor;

namespace
{

constexpr int32_t kFrames = 256;

/// A gain that passes its input unchanged while its factor is exactly 1.
class Resting : public Gain
{
public:
    using Gain::Gain;
    bool PassesAudioUnchanged() const noexcept override
    {
        return const_cast<YParameterDouble&>(m_factor).Value().Get() == 1.0;
    }
};

/// A module down column 0 (row by row, the first reading the host's input) and its factor; or
/// one in a column of its own at a row, reading column 0 there.
struct Link
{
    const char* type;
    double factor;
    int32_t column = 0;
    int32_t row = -1;
};

/// Where the link at index sits.
int32_t RowOf(const std::vector<Link>& links, std::size_t index)
{
    return links[index].row >= 0 ? links[index].row : static_cast<int32_t>(index);
}

YTestModular::Build Chain(std::vector<Link> links)
{
    return [links](YTestModular& m) {
        YModuleTypeEntry type;
        type.id = YString("Resting");
        type.inputCount = 1;
        type.factory = [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Resting(r); };
        m.RegisterModuleType(type);
        for (std::size_t i = 0; i < links.size(); ++i)
        {
            Processor& p = m.Put(links[i].column, RowOf(links, i), links[i].type);
            YTestModular::ModuleOf<Gain>(p).m_factor.SetBoth(links[i].factor);
            if (links[i].column != 0)
            {
                p.m_inputIndex.assign(static_cast<std::size_t>(m.GetColumnCount()), -1);
                p.m_inputIndex[0] = 0;
            }
        }
    };
}

/// A host value of one module's factor: from offset on in the coming block.
struct Move
{
    int32_t row;
    double factor;
    int32_t offset = 0;
};

/// One plug-in of a pair that a test drives alike.
struct Side
{
    explicit Side(const std::vector<Link>& links) : plugin(new YTestModular(Chain(links))) { adapter.AttachStereo(plugin); }

    YRecordingAdapter adapter;
    YTestModular* plugin;
};

/// The state of a plug-in holding the chain, taken from an instance of its own.
std::string StateOf(const std::vector<Link>& links)
{
    Side other(links);
    return SaveChunk(other.adapter);
}

/// The chain, and beside it the same chain of plain gains (whose blocks never pass): what the
/// modules passing unchanged must give, sample for sample and meter for meter.
struct PassOnHost
{
    explicit PassOnHost(const std::vector<Link>& links) : subject(links), twin(Plain(links)), links(links)
    {
        for (const Link& link : links)
            factors.push_back(link.factor);
    }

    static std::vector<Link> Plain(std::vector<Link> links)
    {
        for (Link& link : links)
            link.type = "Gain";
        return links;
    }

    /// For both plug-ins.
    template <typename F> void Both(F&& f)
    {
        f(subject);
        f(twin);
    }

    static Gain& Module(Side& side, int32_t row) { return YTestModular::ModuleOf<Gain>(*side.plugin->GetCell(0, row)); }

    static void Set(Side& side, const Move& move)
    {
        YParameterDouble& factor = Module(side, move.row).m_factor;
        const int32_t index = side.plugin->GetParameterIndex(&factor);
        ASSERT_GE(index, 0);
        side.plugin->SetParameterFromHost(move.offset, index, factor.GetValueObject()->ToNormalized(move.factor));
    }

    void Load(const std::vector<Link>& links)
    {
        ASSERT_TRUE(LoadChunk(subject.adapter, StateOf(links)));
        ASSERT_TRUE(LoadChunk(twin.adapter, StateOf(Plain(links))));
        this->links = links;
        factors.clear();
        for (const Link& link : links)
            factors.push_back(link.factor);
    }

    /// One block of a ramp of level (its negation on the right) through both plug-ins, with the
    /// moves given, on host buffers no block had before (or the output written over the input).
    /// Every output sample and every module's meters are to be the twin's; and, where checked,
    /// the chain's factors multiplied in turn as the modules do (the factors the moves leave).
    void Block(float level, bool inPlace, const std::vector<Move>& moves, const std::string& what, int32_t layout = 2,
               bool formula = true)
    {
        for (const Move& move : moves)
        {
            Set(subject, move);
            Set(twin, move);
            factors[static_cast<std::size_t>(move.row)] = move.factor;
        }
        const int32_t count = static_cast<int32_t>(factors.size());
        std::vector<float> input(kFrames);
        for (int32_t i = 0; i < kFrames; ++i)
            input[static_cast<std::size_t>(i)] = level * static_cast<float>(i + 1) / kFrames;
        const bool stereo = layout == 2;
        std::vector<float>* written[2][2] = {};
        int32_t s = 0;
        Both([&](Side& side) {
            for (std::size_t i = 0; i < links.size(); ++i)
            {
                Processor& p = *side.plugin->GetCell(links[i].column, RowOf(links, i));
                p.m_meterIn.SetBoth(0.0);
                p.m_meterOut.SetBoth(0.0);
            }
            std::vector<float>& left = kept.emplace_back(input);
            std::vector<float>& right = kept.emplace_back(input);
            for (float& x : right)
                x = -x;
            std::vector<float>& outLeft = inPlace ? left : kept.emplace_back(kFrames, 9.0f);
            std::vector<float>& outRight = inPlace ? right : kept.emplace_back(kFrames, 9.0f);
            std::vector<float>& sideChain = kept.emplace_back(kFrames, 0.0f);
            float* inputs[4] = {left.data(), stereo ? right.data() : nullptr, sideChain.data(),
                                stereo ? sideChain.data() : nullptr};
            float* outputs[2] = {outLeft.data(), stereo ? outRight.data() : nullptr};
            side.adapter.ProcessAudio(inputs, outputs, kFrames);
            written[s][0] = &outLeft;
            written[s][1] = &outRight;
            ++s;
        });

        for (int32_t i = 0; i < kFrames; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ((*written[0][0])[at], (*written[1][0])[at]) << what << ": left, frame " << i;
            if (stereo)
            {
                ASSERT_EQ((*written[0][1])[at], (*written[1][1])[at]) << what << ": right, frame " << i;
            }
            float v = input[at];
            for (const double factor : factors)
                v *= static_cast<float>(factor);
            if (formula)
            {
                ASSERT_EQ((*written[0][0])[at], v) << what << ": left against the factors, frame " << i;
            }
        }
        for (int32_t row = 0; row < count; ++row)
        {
            const std::size_t at = static_cast<std::size_t>(row);
            const Processor& p = *subject.plugin->GetCell(links[at].column, RowOf(links, at));
            const Processor& q = *twin.plugin->GetCell(links[at].column, RowOf(links, at));
            EXPECT_EQ(const_cast<Processor&>(p).m_meterIn.Value().Get(), const_cast<Processor&>(q).m_meterIn.Value().Get())
                << what << ": input meter of row " << row;
            EXPECT_EQ(const_cast<Processor&>(p).m_meterOut.Value().Get(), const_cast<Processor&>(q).m_meterOut.Value().Get())
                << what << ": output meter of row " << row;
            // A bypassed module's meters rest.
            if (formula && !p.m_plugin->m_bypass.IsOn())
            {
                float in = level;
                for (int32_t r = 0; r < row; ++r)
                    in *= static_cast<float>(factors[static_cast<std::size_t>(r)]);
                const float out = in * static_cast<float>(factors[static_cast<std::size_t>(row)]);
                EXPECT_DOUBLE_EQ(const_cast<Processor&>(p).m_meterIn.Value().Get(), std::sqrt(static_cast<double>(std::fabs(in))))
                    << what << ": input meter of row " << row << " against the factors";
                EXPECT_DOUBLE_EQ(const_cast<Processor&>(p).m_meterOut.Value().Get(),
                                 std::sqrt(static_cast<double>(std::fabs(out))))
                    << what << ": output meter of row " << row << " against the factors";
            }
        }
    }

    Side subject;
    Side twin;
    std::vector<Link> links;
    std::vector<double> factors;
    /// Every block's host buffers, alive to the end of the test.
    std::deque<std::vector<float>> kept;
};

} // namespace

TEST(YAudioPluginModularPassOnTest, ARestingPairFollowsHostValuesBetweenAndInsideBlocks)
{
    // The two resting modules between two gains: the first passes its input on, the second
    // reads it and writes the first one's output buffers, then the pair passes unchanged.
    PassOnHost host({{"Gain", 2.0}, {"Resting", 1.0}, {"Resting", 1.0}, {"Gain", 0.5}});
    const struct
    {
        std::vector<Move> moves;
        const char* what;
    } blocks[] = {
        {{}, "at rest"},
        {{}, "at rest again"},
        {{{2, 3.0}}, "the second moved between blocks"},
        {{}, "the second held"},
        {{{2, 1.0}}, "the second back"},
        {{{1, 0.25}}, "the first moved between blocks"},
        {{}, "the first held"},
        {{{1, 1.0}}, "the first back"},
        {{}, "at rest after the first"},
        {{{2, 3.0, 40}}, "the second moved inside a block"},
        {{}, "the second held after it"},
        {{{2, 1.0, 100}}, "the second back inside a block"},
        {{}, "at rest after the second"},
        {{{1, 0.25, 17}}, "the first moved inside a block"},
        {{{1, 1.0}}, "the first back"},
        {{{1, 4.0, 200}, {2, 0.125, 3}}, "both moved inside a block"},
        {{{1, 1.0}, {2, 1.0}}, "both back"},
        {{}, "at rest at the end"},
    };
    int32_t n = 0;
    for (const auto& block : blocks)
    {
        const float level = 0.1f / static_cast<float>(1 + n % 5);
        const bool inside = std::any_of(block.moves.begin(), block.moves.end(), [](const Move& m) { return m.offset > 0; });
        host.Block(level, n % 3 == 1, block.moves, block.what + std::string(", block ") + std::to_string(n), 2, !inside);
        ++n;
    }
}

TEST(YAudioPluginModularPassOnTest, APassOnFollowsBypassesPlansAndTheChannelLayout)
{
    PassOnHost host({{"Gain", 2.0}, {"Resting", 1.0}, {"Resting", 1.0}, {"Gain", 0.5}});
    host.Block(0.1f, false, {}, "at rest");

    // The second bypassed while it moves (the bypass fades in), then back; and the first.
    for (const int32_t row : {2, 1})
    {
        const std::string which = "row " + std::to_string(row);
        host.Both([row](Side& side) {
            side.plugin->GetCell(0, row)->m_plugin->SetBypass(true);
            PassOnHost::Module(side, row).m_factor.SetBoth(3.0);
        });
        for (int32_t b = 0; b < 16; ++b)
            host.Block(0.05f, b % 2 == 0, {}, which + " bypassed, block " + std::to_string(b), 2, b >= 12);
        host.Both([row](Side& side) {
            side.plugin->GetCell(0, row)->m_plugin->SetBypass(false);
            PassOnHost::Module(side, row).m_factor.SetBoth(1.0);
        });
        for (int32_t b = 0; b < 16; ++b)
            host.Block(0.05f, b % 2 == 1, {}, which + " bypass off, block " + std::to_string(b), 2, b >= 12);
    }

    // Plans loaded in states: a gain after the resting one, three resting ones, the resting pair
    // writing the host's output, a resting one reading the host's input.
    const std::vector<Link> plans[] = {
        {{"Gain", 2.0}, {"Resting", 1.0}, {"Gain", 3.0}, {"Gain", 0.5}},
        {{"Gain", 2.0}, {"Resting", 1.0}, {"Resting", 1.0}, {"Resting", 1.0}, {"Gain", 0.5}},
        {{"Gain", 2.0}, {"Resting", 1.0}, {"Resting", 1.0}},
        {{"Resting", 1.0}, {"Resting", 1.0}, {"Gain", 0.75}},
        {{"Gain", 2.0}, {"Resting", 1.0}, {"Resting", 1.0}, {"Gain", 0.5}, {"Gain", 0.25, 1, 2}},
        {{"Gain", 2.0}, {"Resting", 1.0}, {"Resting", 1.0}, {"Gain", 0.5}},
    };
    int32_t n = 0;
    for (const std::vector<Link>& links : plans)
    {
        host.Load(links);
        // With a module beside, reading the first resting one's output, the output is a sum.
        const bool chain = std::all_of(links.begin(), links.end(), [](const Link& l) { return l.column == 0; });
        const std::string what = "plan " + std::to_string(n++);
        host.Block(0.1f, false, {}, what, 2, chain);
        host.Block(0.05f, true, {}, what + ", in place", 2, chain);
        host.Block(0.025f, false, {{2, 0.5, 64}}, what + ", the third moved inside a block", 2, false);
        host.Block(0.025f, false, {{2, links[2].factor}}, what + ", the third back", 2, chain);
    }

    // One channel and back, the host's buffers new every block.
    for (const int32_t layout : {1, 2})
    {
        host.Both([layout](Side& side) {
            side.adapter.SetChannelCounts(layout, layout);
            side.adapter.SetupPlugin(false);
        });
        const std::string what = "layout " + std::to_string(layout);
        host.Block(0.1f, false, {}, what, layout);
        host.Block(0.05f, false, {{1, 2.0, 30}}, what + ", the first moved inside a block", layout, false);
        host.Block(0.05f, false, {{1, 1.0}}, what + ", the first back", layout);
        host.Block(0.05f, true, {}, what + ", in place", layout);
    }
}

namespace
{

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameMeter(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

TEST(YAudioPluginModularPassOnTest, APassOfTheHostsInputOrAnUnclampedOutputGoesThroughTheOutputClamp)
{
    // A resting module reading the host's input passes it on through the output clamp in the
    // copy; one after a gain copies the gain's clamped output as it is; the last writes the
    // host's output. Beside it the same chain of plain gains, whose blocks clamp in place: every
    // sample (bit for bit) and every meter is to be the twin's.
    const std::vector<Link> plans[] = {
        {{"Resting", 1.0}, {"Gain", 0.5}, {"Resting", 1.0}},
        {{"Resting", 1.0}, {"Resting", 1.0}, {"Gain", 2.0}},
        {{"Gain", 1.0}, {"Resting", 1.0}},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float limit = YAudioPlugin::kOutputLimit;
    // One odd sample in either channel, at a block's start, middle or end; or none.
    const float odd[] = {0.25f, nan, inf, -inf, 2.0f * limit, -3.0f * limit, limit, -limit, 0.99999f * limit, -0.0f};
    PassOnHost host(plans[0]);
    int32_t n = 0;
    for (const std::vector<Link>& links : plans)
    {
        host.Load(links);
        for (const float value : odd)
            for (const int32_t frames : {kFrames, 37, 5})
                for (const int32_t where : {0, frames / 2, frames - 1})
                {
                    const std::size_t channel = static_cast<std::size_t>(n % 2);
                    const bool inPlace = n % 3 == 1;
                    const std::string what = "plan " + std::to_string(&links - plans) + ", odd " + std::to_string(value) +
                                             " at " + std::to_string(where) + " of " + std::to_string(frames) +
                                             " in channel " + std::to_string(channel) + (inPlace ? ", in place" : "");
                    std::vector<float> input[2];
                    for (std::size_t c = 0; c < 2; ++c)
                    {
                        input[c].resize(static_cast<std::size_t>(frames));
                        for (int32_t i = 0; i < frames; ++i)
                            input[c][static_cast<std::size_t>(i)] =
                                (c == 0 ? 0.5f : -0.25f) * static_cast<float>(i + 1) / static_cast<float>(frames);
                    }
                    input[channel][static_cast<std::size_t>(where)] = value;
                    std::vector<float>* written[2][2] = {};
                    int32_t s = 0;
                    host.Both([&](Side& side) {
                        std::vector<float>& left = host.kept.emplace_back(input[0]);
                        std::vector<float>& right = host.kept.emplace_back(input[1]);
                        std::vector<float>& outLeft = inPlace ? left : host.kept.emplace_back(frames, 9.0f);
                        std::vector<float>& outRight = inPlace ? right : host.kept.emplace_back(frames, 9.0f);
                        std::vector<float>& sideChain = host.kept.emplace_back(frames, 0.0f);
                        float* inputs[4] = {left.data(), right.data(), sideChain.data(), sideChain.data()};
                        float* outputs[2] = {outLeft.data(), outRight.data()};
                        side.adapter.ProcessAudio(inputs, outputs, frames);
                        written[s][0] = &outLeft;
                        written[s][1] = &outRight;
                        ++s;
                    });
                    for (std::size_t c = 0; c < 2; ++c)
                        for (int32_t i = 0; i < frames; ++i)
                        {
                            const auto at = static_cast<std::size_t>(i);
                            ASSERT_TRUE(SameBits((*written[0][c])[at], (*written[1][c])[at]))
                                << what << ": channel " << c << ", frame " << i;
                        }
                    for (std::size_t row = 0; row < links.size(); ++row)
                    {
                        Processor& p = *host.subject.plugin->GetCell(0, static_cast<int32_t>(row));
                        Processor& q = *host.twin.plugin->GetCell(0, static_cast<int32_t>(row));
                        EXPECT_TRUE(SameMeter(p.m_meterIn.Value().Get(), q.m_meterIn.Value().Get()))
                            << what << ": input meter of row " << row;
                        EXPECT_TRUE(SameMeter(p.m_meterOut.Value().Get(), q.m_meterOut.Value().Get()))
                            << what << ": output meter of row " << row;
                        EXPECT_TRUE(SameMeter(p.m_meterOutDB.Value().Get(), q.m_meterOutDB.Value().Get()))
                            << what << ": output level of row " << row;
                    }
                    ++n;
                }
    }
}
