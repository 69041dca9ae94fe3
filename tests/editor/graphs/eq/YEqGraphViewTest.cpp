#include "editor/graphs/eq/YEqGraphView.h"

#include "dsp/dynamics/YSideChainFilter.h"
#include "dsp/eq/YEqGraph.h"
#include "editor/graphs/YGraphEditor.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// The magnitude in dB of a peaking section of the given gain, centre and Q at a frequency:
// H(z) = (1 + aA - 2c z^-1 + (1 - aA) z^-2) / (1 + a/A - 2c z^-1 + (1 - a/A) z^-2), A = 10^(G/40),
// a = sin(w0) / (2Q), c = cos(w0).
double PeakDb(double gain, double centre, double q, double frequency)
{
    const double A = std::pow(10.0, gain / 40.0), w0 = 2.0 * kPi * centre / kRate;
    const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / kRate), z2 = z1 * z1;
    const std::complex<double> h =
        (1.0 + alpha * A - 2.0 * c * z1 + (1.0 - alpha * A) * z2) / (1.0 + alpha / A - 2.0 * c * z1 + (1.0 - alpha / A) * z2);
    return 20.0 * std::log10(std::abs(h));
}

// A graph editor over the side-chain equalizer of a filter prepared at 48 kHz, in a test window.
struct EqEditor
{
    EqEditor()
    {
        filter.Init();
        filter.m_eqEnabled = true;
        filter.Setup(kRate);
        filter.m_eq.m_lock = &lock;
        editor = new YGraphEditor(&w.window, YString("EqGraph"));
        YStandardWindow::Place(*editor, 0, 0, 640, 400);
        w.Open(640, 400);
        view.Attach(*editor);
        view.bandEdited.AddListener(&edits, &Edits::On);
        w.Paint();
    }
    struct Edits : YEventListener
    {
        int32_t count = 0;
        int32_t last = -1;
        void On(EqPointArgs& args) { ++count, last = args.index; }
    };
    EqBand& Band(int32_t k) { return *filter.m_eq.m_bands[static_cast<std::size_t>(k)]; }
    const YRect& Plot() const { return editor->GetGraphRect(); }
    // Window pixels of a band position, from the plot rectangle.
    int32_t PixelX(double x) const
    {
        const YRect& p = Plot();
        return editor->GetWindowX() + static_cast<int32_t>(std::lround(p.left + (x - YEqGraph::kMinX) /
                                                                                    (YEqGraph::kMaxX - YEqGraph::kMinX) *
                                                                                    (p.right - p.left)));
    }
    int32_t PixelY(double db) const
    {
        const YRect& p = Plot();
        return editor->GetWindowY() +
               static_cast<int32_t>(std::lround(p.bottom + (db + 24.0) / 48.0 * (p.top - p.bottom)));
    }
    double DbPerPixel() const { return 48.0 / (Plot().bottom - Plot().top); }
    double DecadesPerPixel() const { return (YEqGraph::kMaxX - YEqGraph::kMinX) / (Plot().right - Plot().left); }
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        w.Down(x0, y0);
        w.Move((x0 + x1) / 2, (y0 + y1) / 2);
        w.Move(x1, y1);
        w.Up(x1, y1);
        w.Wait(1000);
    }
    // The topmost row of column x from row y on whose pixel differs from the reference picture.
    int32_t FirstDifferingRow(const YBitmap& reference, int32_t x, int32_t y) const
    {
        const YBitmap& now = YWin32WindowSystem::FindWindowData(&w.window)->backBuffer;
        for (int32_t row = y; row < now.GetHeight(); ++row)
            if ((now.GetPixels()[row * now.GetWidth() + x].Value() & 0xFFFFFF) !=
                (reference.GetPixels()[row * reference.GetWidth() + x].Value() & 0xFFFFFF))
                return row;
        return -1;
    }

    YStandardWindow w;
    YCriticalSection lock;
    YSideChainFilter filter;
    YGraphEditor* editor = nullptr;
    YEqGraphView view{filter.m_eq, false};
    Edits edits;
};

} // namespace

// Dragging the enabled peak up by 60 pixels raises its gain by 60 pixels' worth of dB; the band's
// parameter, the stage list and the painted curve follow: an octave above the centre the curve's
// top lies where the peaking formula puts it.
TEST(YEqGraphView, DraggingABandMovesItsGainAndThePaintedResponse)
{
    EqEditor e;
    EqBand& band = e.Band(3);
    ASSERT_EQ(band.m_enabled, 1);
    YBitmap flat;
    flat.CopyFrom(e.w.Paint());
    const int32_t x0 = e.PixelX(band.m_x), y0 = e.PixelY(band.m_y);
    e.Drag(x0, y0, x0, y0 - 60);
    EXPECT_NEAR(band.m_y, 60 * e.DbPerPixel(), 1e-9);
    EXPECT_NEAR(band.m_rememberedY, band.m_y, 1e-12) << "the design takes the edit";
    EXPECT_GE(e.edits.count, 1);
    EXPECT_EQ(e.edits.last, 3);
    EXPECT_NEAR(e.filter.m_eq.m_parameters.m_bands[3]->gain.Value().Get(), band.m_y, 1e-9);

    e.w.Paint();
    EXPECT_EQ(e.filter.m_eq.m_recompute.load(), 0) << "the paint carried out the rebuild";
    ASSERT_EQ(e.filter.m_eq.StageCount(), 1);
    const double centre = std::pow(10.0, band.m_x);
    const double q = EqBand::WidthToQ(band.m_width);
    const double octave = 2.0 * centre;
    const int32_t column = e.PixelX(std::log10(octave));
    const double expected = PeakDb(band.m_y, centre, q, octave);
    const int32_t top = e.FirstDifferingRow(flat, column, e.PixelY(band.m_y) + 12);
    EXPECT_NEAR(top, e.PixelY(expected), 2) << expected << " dB";
    e.w.SavePng("eq-graph-drag");
}
