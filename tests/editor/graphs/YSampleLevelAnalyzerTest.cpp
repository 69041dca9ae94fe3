#include "editor/graphs/YSampleLevelAnalyzer.h"

#include "editor/files/YFileDialog.h"
#include "editor/files/YFileSelector.h"
#include "editor/graphs/YEnvelopeGraph.h"
#include "editor/graphs/YGraphEditor.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YButton.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "tests/generators/audio/AudioFileBytes.h"
#include "tests/editor/detail/YFileWindowUser.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The "Convert audio level into graph" window as the user meets it: a WAV file written here is
// picked in the file window, and the envelope follows its window peaks; moving a mark analyses
// again; a cancelled pick leaves the points.

namespace
{

using Answer = YScriptedDialogs::Answer;
constexpr int kRate = 10000;

class YSampleLevelAnalyzerTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("docs"));
        w.Open(300, 200);
        AnswerModalLoopsButMenus();
        graph.GetEnvelope()->SetRangeX(0, 10);
        graph.GetEnvelope()->SetRangeY(0, 2);
        graph.GetEnvelope()->Reset(0.5, 0.5);
    }
    void TearDown() override
    {
        YHeadlessWindows::SetIdleHook(nullptr);
        ScratchUserTest::TearDown();
    }
    /// A mono 16-bit file of 1 s at 10 kHz whose window k of 100 frames peaks at 100 + 300 k.
    void WriteTake()
    {
        std::string bytes;
        for (int i = 0; i < kRate; ++i)
        {
            const int k = i / 100;
            const int sample = i % 100 == 50 ? 100 + 300 * k : 0;
            PutLE(bytes, static_cast<uint16_t>(static_cast<int16_t>(i % 2 == 0 ? sample : -sample)), 2);
        }
        WriteFile("docs/take.wav", WavFile(1, 1, kRate, 16, bytes));
    }
    /// The user in the file window: walks to "C:/docs", picks the file and presses Ok or Cancel.
    static std::function<void(YControl&)> Choose(const char* name, bool ok)
    {
        return [=](YControl& window) {
            auto& d = dynamic_cast<YFileDialog&>(window);
            PickFile(d, "C:/docs", name);
            PressFileWindowButton(d, ok);
        };
    }
    // What the window should make of the take over frames s .. e: window peaks from s on,
    // positions from MinX, the loudest at MaxY.
    std::vector<std::pair<double, double>> Expected(int s, int e)
    {
        std::vector<std::pair<double, double>> points;
        double peak = 0;
        for (int t = s; t < e; t += 100)
        {
            double level = 0;
            for (int i = t; i < std::min(t + 100, kRate); ++i)
                if (i % 100 == 50)
                    level = std::max(level, (100 + 300 * (i / 100)) / 32768.0);
            points.emplace_back((t - s) * 10.0 / (e - s), level);
            peak = std::max(peak, level);
        }
        for (auto& p : points)
            p.second = p.second * 2 / std::max(peak, 1e-10);
        return points;
    }
    void ExpectPoints(const std::vector<std::pair<double, double>>& points)
    {
        const YEnvelope& e = *graph.GetEnvelope();
        ASSERT_EQ(e.PointCount(), static_cast<int32_t>(points.size()));
        for (int32_t i = 0; i < e.PointCount(); ++i)
        {
            EXPECT_NEAR(e.Point(i).x, points[size_t(i)].first, 1e-9) << i;
            EXPECT_NEAR(e.Point(i).y, points[size_t(i)].second, 1e-6) << i;
        }
    }

    YStandardWindow w;
    YEnvelopeGraph graph;
};

} // namespace

TEST_F(YSampleLevelAnalyzerTest, APickedFileBecomesTheEnvelope)
{
    WriteTake();
    YSampleLevelAnalyzer window(&w.window, graph);
    window.SetFlag(YControlFlag::AutoSaveState, false);
    EXPECT_FALSE(window.GetSampleGraph().IsVisible()) << "no audio yet";

    YScriptedDialogs user(std::vector<Answer>{{0, "", Choose("take.wav", true)}});
    window.OnLoadFile();
    ASSERT_EQ(window.GetBuffer().Length(), kRate);
    EXPECT_TRUE(window.GetSampleGraph().IsVisible());
    EXPECT_EQ(window.GetSampleGraph().GetXRange().maximum, 1.0);
    // Marks at 0 and 1 s: S = 0, E = 9999, 100 points.
    ExpectPoints(Expected(0, 9999));

    // The start mark at 0.25 s: the stretch 2500 .. 9999 again at once.
    window.Start() = 0.25;
    window.Analyse();
    ExpectPoints(Expected(2500, 9999));

    // A cancelled pick frees the audio and keeps the points.
    YScriptedDialogs cancel(std::vector<Answer>{{0, "", Choose("take.wav", false)}});
    window.OnLoadFile();
    EXPECT_EQ(window.GetBuffer().Length(), 0);
    EXPECT_FALSE(window.GetSampleGraph().IsVisible());
    ExpectPoints(Expected(2500, 9999));
}
