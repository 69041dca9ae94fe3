#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr double kTempo = 120.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kSubBlock = 64;

/// The random hash: 16 bits of a 64-bit multiplicative mix, scaled to 0..1.
double Hash(uint64_t x)
{
    const uint64_t h = x * 0x7f902c850237d73dull;
    return static_cast<double>((h ^ (h >> 19) ^ (h >> 37)) & 0xffff) / 65535.0;
}

/// The unipolar smooth random value at q random steps (Catmull-Rom through four hashed seeds,
/// blended with the straight line by the smoothness), for the link seed offset.
double SmoothRandom(double q, double smoothness, uint64_t offset)
{
    const uint64_t k = static_cast<uint64_t>(std::floor(q));
    const double w = q - std::floor(q);
    const double a = Hash(k + offset), b = Hash(k + 1 + offset), c = Hash(k + 2 + offset), d = Hash(k + 3 + offset);
    const double linear = b + w * (c - b);
    const double cr = b + w * (0.5 * (c - a) + w * (a - 2.5 * b + 2.0 * c - 0.5 * d + 0.5 * w * (3.0 * (b - c) + d - a)));
    return std::max(linear + (cr - linear) * smoothness, 0.0);
}

/// A plug-in with two parameters of its own and one modulator; it records both parameters at the
/// start of each sub-block.
class RandomPlugin : public YTestPlugin
{
public:
    RandomPlugin()
    {
        m_config.modulatorCount = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
        m_tone.Init(this, YString("Tone"), YString(), YString());
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        if (drives.size() < drives.capacity())
        {
            drives.push_back(m_drive.GetNormalized());
            tones.push_back(m_tone.GetNormalized());
        }
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    YParameterDouble m_drive;
    YParameterDouble m_tone;
    std::vector<double> drives;
    std::vector<double> tones;
};

/// A stereo host at 48 kHz whose transport plays at 120 bpm.
struct RandomHost
{
    RandomHost()
    {
        plugin = new RandomPlugin;
        adapter.AttachStereo(plugin, kRate);
        plugin->GetSharedSettings().maxLFOBlockSize = kSubBlock;
        for (auto& channel : in)
            channel.assign(kBlock, 0.25f);
        for (auto& channel : out)
            channel.assign(kBlock, 0.0f);
        plugin->drives.reserve(4096);
        plugin->tones.reserve(4096);
    }
    void Run(double position)
    {
        YTransportInfo& transport = adapter.GetTransport();
        transport.tempo = kTempo;
        transport.position = position;
        transport.flags = YTransportInfo::kPlaying;
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kBlock);
    }
    YRecordingAdapter adapter;
    RandomPlugin* plugin = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

/// Links the modulator to a parameter of the plug-in by its host name.
void Link(YLFO& lfo, YAudioPlugin& plugin, const char* name)
{
    auto link = std::make_unique<YParameterLink>(&plugin);
    link->SetParameterName(YString(name));
    link->ResolveTarget();
    lfo.AddLink(std::move(link));
    lfo.BindLinks();
}

/// The state of a plug-in whose modulator is switched on in mode "Random" (smooth, not projected,
/// at the given speed, each target different or not) and drives Drive and Tone.
std::string RandomState(double speed, bool eachTargetDifferent)
{
    RandomHost source;
    YLFO& lfo = *source.plugin->GetModulator(0);
    Link(lfo, *source.plugin, "Drive");
    Link(lfo, *source.plugin, "Tone");
    lfo.SetMode(YLFO::kRandom);
    lfo.Random().m_project = false;
    lfo.Random().m_eachTargetDifferent = eachTargetDifferent;
    lfo.Random().m_speed.Value().Reference().Set(speed);
    lfo.Enabled().SetNormalized(1.0);
    lfo.Enabled().OnChanged(1.0);
    return SaveChunk(source.adapter);
}

} // namespace

TEST(YRandomModulatorTest, ALoadedRandomModulatorMovesItsTargetsEverySubBlock)
{
    struct Case
    {
        double speed;             ///< random steps per quarter note as a power of two
        bool eachTargetDifferent; ///< every link its own random curve
    };
    const Case cases[] = {{0.0, false}, {3.0, false}, {-2.0, true}, {4.5, true}};
    for (const Case& c : cases)
    {
        RandomHost host;
        ASSERT_TRUE(LoadChunk(host.adapter, RandomState(c.speed, c.eachTargetDifferent)));
        YLFO& lfo = *host.plugin->GetModulator(0);
        ASSERT_TRUE(lfo.IsEnabled());
        ASSERT_EQ(lfo.GetMode(), YLFO::kRandom);
        ASSERT_EQ(lfo.GetLinkCount(), 2);

        const double start = 7.3;
        host.Run(start);
        host.Run(start + kBlock * kTempo / (60.0 * kRate));
        const int32_t count = 2 * kBlock / kSubBlock;
        ASSERT_EQ(host.plugin->drives.size(), static_cast<size_t>(count)) << c.speed;
        const double scale = std::exp2(c.speed);
        for (int32_t i = 0; i < count; ++i)
        {
            // The host's position at the start of the sub-block, in random steps.
            const double q = (start + i * kSubBlock * kTempo / (60.0 * kRate)) * scale;
            // Not projected and without LFO share, the value u reaches a link of full range as u.
            const double drive = std::clamp(SmoothRandom(q, 1.0, 0), 0.0, 1.0);
            const double tone = c.eachTargetDifferent ? std::clamp(SmoothRandom(q, 1.0, 256), 0.0, 1.0) : drive;
            EXPECT_NEAR(host.plugin->drives[i], drive, 1e-9) << c.speed << " sub-block " << i;
            EXPECT_NEAR(host.plugin->tones[i], tone, 1e-9) << c.speed << " sub-block " << i;
        }
        // A random modulator moving its targets allocates nothing per block.
        YAllocationCounter::Start();
        for (int32_t block = 0; block < 8; ++block)
            host.Run(start + (2 + block) * kBlock * kTempo / (60.0 * kRate));
        EXPECT_EQ(YAllocationCounter::Stop(), 0) << c.speed;
    }
}

TEST(YRandomModulatorTest, ASpeedALoadChangesSetsTheCurveFromTheNextBlock)
{
    RandomHost host;
    const double start = 7.3;
    const double blockQuarters = kBlock * kTempo / (60.0 * kRate);
    const double subBlockQuarters = kSubBlock * kTempo / (60.0 * kRate);
    const int32_t perBlock = kBlock / kSubBlock;
    // One running instance: each load brings a new speed, heard in the whole next block.
    int32_t block = 0;
    for (const double speed : {0.0, 3.0, -2.0, 3.0})
    {
        ASSERT_TRUE(LoadChunk(host.adapter, RandomState(speed, false)));
        const size_t first = host.plugin->drives.size();
        host.Run(start + block * blockQuarters);
        ASSERT_EQ(host.plugin->drives.size(), first + perBlock);
        for (int32_t i = 0; i < perBlock; ++i)
        {
            const double q = (start + block * blockQuarters + i * subBlockQuarters) * std::exp2(speed);
            EXPECT_NEAR(host.plugin->drives[first + i], std::clamp(SmoothRandom(q, 1.0, 0), 0.0, 1.0), 1e-9)
                << speed << " sub-block " << i;
        }
        ++block;
    }
}
