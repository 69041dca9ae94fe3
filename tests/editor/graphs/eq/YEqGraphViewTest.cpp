#include "editor/graphs/eq/YEqGraphView.h"

#include "dsp/dynamics/YSideChainFilter.h"
#include "dsp/eq/YEqGraph.h"
#include "dsp/eq/YGraphArea.h"
#include "editor/graphs/YGraphEditor.h"
#include "tests/editor/detail/YLayerPixels.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// The response of a peaking section of the given gain, centre and Q at a frequency:
// H(z) = (1 + aA - 2c z^-1 + (1 - aA) z^-2) / (1 + a/A - 2c z^-1 + (1 - a/A) z^-2), A = 10^(G/40),
// a = sin(w0) / (2Q), c = cos(w0).
std::complex<double> Peak(double gain, double centre, double q, double frequency)
{
    const double A = std::pow(10.0, gain / 40.0), w0 = 2.0 * kPi * centre / kRate;
    const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / kRate), z2 = z1 * z1;
    return (1.0 + alpha * A - 2.0 * c * z1 + (1.0 - alpha * A) * z2) /
           (1.0 + alpha / A - 2.0 * c * z1 + (1.0 - alpha / A) * z2);
}

double PeakDb(double gain, double centre, double q, double frequency)
{
    return 20.0 * std::log10(std::abs(Peak(gain, centre, q, frequency)));
}

// A graph editor over the side-chain equalizer of a filter prepared at 48 kHz, in a test window.
// hosted: a filter whose band parameters a plug-in has already published (set up here); otherwise
// the editor's own.
struct EqEditor
{
    explicit EqEditor(YSideChainFilter* hosted = nullptr) : filter(hosted != nullptr ? *hosted : Initialised(ownFilter))
    {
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
    // The bands exist before the view is made, as in a plug-in.
    static YSideChainFilter& Initialised(YSideChainFilter& f)
    {
        f.Init();
        return f;
    }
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
    YSideChainFilter ownFilter;
    YSideChainFilter& filter;
    YGraphEditor* editor = nullptr;
    YEqGraphView view{filter.m_eq, false};
    Edits edits;
};

// A plug-in that lists its side-chain equalizer's band parameters to the host.
class EqPlugin : public YListPlugin
{
public:
    EqPlugin()
    {
        filter.Init();
        for (const std::unique_ptr<YEqBandParameters>& set : filter.m_eq.m_parameters.m_bands)
            for (YParameter* parameter : std::initializer_list<YParameter*>{&set->enable, &set->frequency, &set->gain,
                                                                            &set->q, &set->type})
            {
                parameter->SetFlag(YParameterBase::kHostVisible, true);
                m_list.Add(parameter);
            }
    }
    YSideChainFilter filter;
};

// The editor over that plug-in's equalizer, the plug-in attached to a recording host.
struct HostedEq
{
    HostedEq() : plugin(Attach(adapter)), e(&plugin->filter) { adapter.Take(); }
    static EqPlugin* Attach(YRecordingAdapter& adapter)
    {
        EqPlugin* plugin = new EqPlugin;
        adapter.AttachPlugin(plugin, YString("Host"));
        return plugin;
    }
    std::vector<int32_t> HostIndices(int32_t band)
    {
        std::vector<int32_t> indices;
        for (int32_t k = 0; YParameter* parameter = e.filter.m_eq.BandParameter(band, k); ++k)
        {
            const int32_t index = plugin->GetParameterIndex(parameter);
            if (index >= 0 && index < plugin->GetHostParameterCount())
                indices.push_back(index);
        }
        return indices;
    }

    YRecordingAdapter adapter;
    EqPlugin* plugin;
    EqEditor e;
};

// What the host heard of one parameter index, as "begin", "value" and "end" in order.
std::vector<std::string> KindsOf(const std::vector<std::string>& calls, int32_t index)
{
    const std::string id = std::to_string(index);
    std::vector<std::string> kinds;
    for (const std::string& call : calls)
    {
        const std::size_t a = call.find(' ');
        const std::size_t b = call.find(' ', a + 1);
        if (call.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1) == id)
            kinds.push_back(call.substr(0, a));
    }
    return kinds;
}

} // namespace

// A drag is one gesture for the host, as a knob's is: every listed parameter of each band that
// moves opens its edit at the press, reports its values inside it and closes it at the release,
// not on the idle timeout. So for a band handle, a width handle, and one of two selected bands.
TEST(YEqGraphView, ADragIsOneHostGesturePerBandParameter)
{
    HostedEq h;
    EqEditor& e = h.e;
    EqBand& band = e.Band(3);
    ASSERT_EQ(band.m_enabled, 1);
    ASSERT_EQ(h.HostIndices(3).size(), 5u);
    band.m_width = 0.5;
    struct Case
    {
        const char* what;
        int32_t dx, dy; // from the band's centre to the press
        int32_t stepX, stepY;
        std::vector<int32_t> bands;
        int32_t reported; // the parameter that reports every move
    };
    const int32_t tick = static_cast<int32_t>(std::lrint(0.5 * (58 - 18) + 18));
    const Case cases[] = {
        {"band handle", 0, 0, 0, -5, {3}, 2},
        {"width handle", tick, 0, 3, 0, {3}, 3},
        {"two selected bands", 0, 0, 0, 5, {3, 4}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.bands.size() == 2)
        {
            EqBand& other = e.Band(4);
            other.m_enabled = 1;
            other.m_x = band.m_x + 0.5;
            other.m_y = 0.0;
            other.m_selected = 1;
            band.m_selected = 1;
        }
        e.w.Paint();
        h.adapter.Take();
        const int32_t px = e.PixelX(band.m_x) + c.dx, py = e.PixelY(band.m_y) + c.dy;
        e.w.Down(px, py);
        for (int32_t step = 1; step <= 4; ++step)
            e.w.Move(px + c.stepX * step, py + c.stepY * step);
        const std::vector<std::string> during = h.adapter.Take();
        e.w.Up(px + c.stepX * 4, py + c.stepY * 4);
        std::vector<std::string> all = during;
        for (const std::string& call : h.adapter.Take())
            all.push_back(call);
        for (const int32_t b : c.bands)
        {
            const std::vector<int32_t> indices = h.HostIndices(b);
            for (std::size_t k = 0; k < indices.size(); ++k)
            {
                SCOPED_TRACE("band " + std::to_string(b) + " parameter " + std::to_string(k));
                const std::vector<std::string> held = KindsOf(during, indices[k]);
                ASSERT_FALSE(held.empty());
                EXPECT_EQ(held.front(), "begin") << "opened at the press";
                EXPECT_NE(held.back(), "end") << "open while the band moves";
                const std::vector<std::string> kinds = KindsOf(all, indices[k]);
                EXPECT_EQ(kinds.back(), "end") << "closed at the release";
                EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "begin"), 1);
                EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "end"), 1);
                if (static_cast<int32_t>(k) == c.reported)
                {
                    EXPECT_GE(std::count(kinds.begin(), kinds.end(), "value"), 4) << "every move inside it";
                }
            }
        }
        e.w.Wait(1200);
        EXPECT_TRUE(h.adapter.Take().empty()) << "nothing was left for the idle timeout to close";
    }

    // A right press in the middle of a drag ends the drag, and with it the gesture.
    e.w.Paint();
    const int32_t px = e.PixelX(band.m_x), py = e.PixelY(band.m_y);
    e.w.Down(px, py);
    e.w.Move(px, py - 4);
    h.adapter.Take();
    e.w.desktop.Mouse(e.w.window, YStandardWindow::W::WM_RBUTTONDOWN, px, py - 4);
    const std::vector<std::string> calls = h.adapter.Take();
    for (const int32_t index : h.HostIndices(3))
    {
        EXPECT_EQ(KindsOf(calls, index), std::vector<std::string>{"end"}) << "parameter " << index;
    }
}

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

// Widths: the right width tick dragged outwards widens by 0.005 per pixel, the wheel over the
// band by one pixel of tick travel per notch, Alt + Shift on the band moves X to the mouse and
// narrows as it moves up while the model listens to the band; Shift keeps X, Alt keeps Y, Ctrl
// moves 0.05 % of the range per pixel.
TEST(YEqGraphView, WidthAndModifierGestures)
{
    EqEditor e;
    EqBand& band = e.Band(3);
    band.m_width = 0.5;
    e.w.Paint();
    const int32_t px = e.PixelX(band.m_x), py = e.PixelY(band.m_y);
    const int32_t inner = 18, outer = 58;
    const int32_t tick = px + static_cast<int32_t>(std::lrint(0.5 * (outer - inner) + inner));
    // The width drag holds the pointer at the tick: every move counts from there.
    e.w.Down(tick, py);
    e.w.Move(tick + 12, py);
    e.w.Move(tick + 8, py);
    e.w.Up(tick + 8, py);
    e.w.Wait(1000);
    EXPECT_NEAR(band.m_width, 0.6, 1e-9);
    EXPECT_NEAR(e.filter.m_eq.m_parameters.m_bands[3]->q.Value().Get(), 0.6, 1e-9) << "the host's Q follows";

    e.w.Wheel(px, py, 240);
    EXPECT_NEAR(band.m_width, 0.6 + 2.0 / (outer - inner), 1e-9);
    e.w.Wheel(px, py, -30);
    EXPECT_NEAR(band.m_width, 0.6 + 1.0 / (outer - inner), 1e-9);

    struct Case
    {
        const char* name;
        bool shift, alt, ctrl;
        int32_t dx, dy;
    };
    const Case cases[] = {
        {"Alt + Shift", true, true, false, 30, -20},
        {"Shift", true, false, false, 30, -20},
        {"Alt", false, true, false, 30, -20},
        {"Ctrl", false, false, true, 40, -40},
        {"plain", false, false, false, -25, 15},
    };
    for (const Case& c : cases)
    {
        e.w.Paint();
        const double x0 = band.m_x, y0 = band.m_y, w0 = band.m_width;
        const int32_t bx = e.PixelX(band.m_x), by = e.PixelY(band.m_y);
        // Alt at the press would zoom: the modifiers come after it.
        e.w.Down(bx, by);
        YStandardWindow::Hold(YStandardWindow::kShiftKey, c.shift);
        YStandardWindow::Hold(YStandardWindow::kAltKey, c.alt);
        YStandardWindow::Hold(YStandardWindow::kControlKey, c.ctrl);
        e.w.Move(bx + c.dx, by + c.dy);
        const uint8_t listening = e.filter.m_eq.m_widthListen;
        e.w.Up(bx + c.dx, by + c.dy);
        YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
        YStandardWindow::Hold(YStandardWindow::kAltKey, false);
        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
        e.w.Wait(1000);
        double x = x0 + c.dx * e.DecadesPerPixel(), y = y0 - c.dy * e.DbPerPixel(), w = w0;
        if (c.shift && c.alt)
        {
            y = y0;
            w = w0 - (-c.dy) * 0.005;
            const YRect& p = e.Plot();
            x = YEqGraph::kMinX + (bx + c.dx - e.editor->GetWindowX() - p.left) * e.DecadesPerPixel();
        }
        else if (c.ctrl)
        {
            x = x0 + 3.0 * 0.0005 * c.dx;
            y = y0 + 48.0 * 0.0005 * -c.dy;
        }
        else
        {
            if (c.shift)
                x = x0;
            if (c.alt)
                y = y0;
        }
        EXPECT_NEAR(band.m_x, x, 1e-9) << c.name;
        EXPECT_NEAR(band.m_y, y, 1e-9) << c.name;
        EXPECT_NEAR(band.m_width, w, 1e-9) << c.name;
        EXPECT_EQ(listening, c.shift && c.alt ? 1 : 0) << c.name;
        EXPECT_EQ(e.filter.m_eq.m_widthListen, 0) << c.name;
        EXPECT_EQ(e.filter.m_eq.m_editedBand, -1) << c.name;
    }
    e.w.Paint();
    e.w.SavePng("eq-graph-widths");
}

// A double click on a band switches it off (its stages go), on empty space it places the nearest
// disabled band there with the band defaults; a rubber band selects the enabled bands inside it,
// and dragging one selected band moves the others by the same amount; Shift-click deselects.
TEST(YEqGraphView, EnableAddAndSelectBands)
{
    EqEditor e;
    EqBand& peak = e.Band(3);
    e.w.Click(e.PixelX(peak.m_x), e.PixelY(peak.m_y));
    e.w.Click(e.PixelX(peak.m_x), e.PixelY(peak.m_y));
    e.w.Wait(1000);
    EXPECT_EQ(peak.m_enabled, 0);
    EXPECT_EQ(e.filter.m_eq.m_parameters.m_bands[3]->enable.GetNormalized(), 0.0) << "the host sees the band off";
    e.w.Paint();
    EXPECT_EQ(e.filter.m_eq.StageCount(), 0);

    // Empty space near band 4's place at +6 dB: band 4 is the nearest disabled band.
    const double x4 = e.Band(4).m_x;
    const int32_t ax = e.PixelX(x4 + 0.05), ay = e.PixelY(6.0);
    e.w.Click(ax, ay);
    e.w.Click(ax, ay);
    e.w.Up(ax, ay);
    e.w.Wait(1000);
    EqBand& added = e.Band(4);
    EXPECT_EQ(added.m_enabled, 1);
    EXPECT_NEAR(added.m_y, 6.0, 48.0 / (e.Plot().bottom - e.Plot().top));
    EXPECT_NEAR(added.m_width, EqBand::kDefaultWidth, 1e-12);
    EXPECT_EQ(added.m_type, 0) << "reset to a peak";
    e.w.Click(e.PixelX(peak.m_x), e.PixelY(peak.m_y));
    e.w.Click(e.PixelX(peak.m_x), e.PixelY(peak.m_y));
    e.w.Wait(1000);
    ASSERT_EQ(peak.m_enabled, 1);
    e.w.Paint();
    EXPECT_EQ(e.filter.m_eq.StageCount(), 2);

    // A rubber band around both.
    const int32_t left = e.PixelX(peak.m_x) - 20, right = e.PixelX(added.m_x) + 20;
    const int32_t top = e.PixelY(9.0), bottom = e.PixelY(-3.0);
    e.w.Down(left, top);
    e.w.Move(right, bottom);
    e.w.Paint();
    e.w.SavePng("eq-graph-rubber-band");
    e.w.Up(right, bottom);
    e.w.Wait(1000);
    EXPECT_EQ(peak.m_selected, 1);
    EXPECT_EQ(added.m_selected, 1);
    EXPECT_EQ(e.Band(0).m_selected, 0);

    const double y3 = peak.m_y, y4 = added.m_y, x3 = peak.m_x, x4b = added.m_x;
    e.Drag(e.PixelX(peak.m_x), e.PixelY(peak.m_y), e.PixelX(peak.m_x) + 10, e.PixelY(peak.m_y) - 30);
    EXPECT_NEAR(peak.m_y - y3, 30 * e.DbPerPixel(), 1e-9);
    EXPECT_NEAR(added.m_y - y4, 30 * e.DbPerPixel(), 1e-9);
    EXPECT_NEAR(added.m_x - x4b, peak.m_x - x3, 1e-9);

    YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
    e.w.Click(e.PixelX(added.m_x), e.PixelY(added.m_y));
    YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
    e.w.Wait(1000);
    EXPECT_EQ(added.m_selected, 0);
    EXPECT_EQ(peak.m_selected, 1);
}

// Right press and release on a band's width tick resets the width to Q 0.7071; on the band it
// reports the band for its type menu.
TEST(YEqGraphView, RightClicks)
{
    EqEditor e;
    EqBand& band = e.Band(3);
    band.m_width = 0.2;
    e.w.Paint();
    struct Counter : YEventListener
    {
        int32_t index = -1;
        void On(EqPointArgs& args) { index = args.index; }
    } menu;
    e.view.Points().pointRightClick.AddListener(&menu, &Counter::On);
    const int32_t px = e.PixelX(band.m_x), py = e.PixelY(band.m_y);
    const int32_t tick = px - static_cast<int32_t>(std::lrint(0.2 * 40 + 18));
    e.w.RightClick(tick, py);
    EXPECT_NEAR(band.m_width, EqBand::kDefaultWidth, 1e-12);
    e.w.Wait(1000);
    e.w.RightClick(px, py);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(menu.index, 3);
}

// Shift-pressing empty space listens there: the stage list holds only the band-pass at
// 20 x 1000^p Hz and no cutoff is built; the release rebuilds the bands and cutoffs.
TEST(YEqGraphView, ShiftDragListens)
{
    EqEditor e;
    double highPass = std::log10(100.0);
    int32_t slope = 3;
    e.filter.m_eq.m_highPassFrequency = &highPass;
    e.filter.m_eq.m_highPassSlope = &slope;
    e.filter.m_eq.m_recompute = 1;
    e.w.Paint();
    ASSERT_EQ(e.filter.m_eq.m_highPassOn, 1);
    const YRect& p = e.Plot();
    const int32_t x = e.editor->GetWindowX() + p.left + (p.right - p.left) / 4, y = e.PixelY(-12.0);
    YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
    e.w.Down(x, y);
    YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
    EXPECT_EQ(e.filter.m_eq.m_listen, 1);
    const double fraction = double(x - e.editor->GetWindowX() - p.left) / (p.right - p.left);
    EXPECT_NEAR(e.filter.m_eq.m_listenFrequency, 20.0 * std::pow(1000.0, fraction), 1e-6);
    e.w.Paint();
    ASSERT_EQ(e.filter.m_eq.StageCount(), 1);
    EXPECT_EQ(e.filter.m_eq.Stages()[0].filter.m_type, YBiquadFilter::kBandPass);
    EXPECT_EQ(e.filter.m_eq.m_highPassOn, 0);
    e.w.SavePng("eq-graph-listen");
    e.w.Up(x, y);
    EXPECT_EQ(e.filter.m_eq.m_listen, 0);
    e.w.Paint();
    EXPECT_EQ(e.filter.m_eq.StageCount(), 1);
    EXPECT_EQ(e.filter.m_eq.Stages()[0].band, e.filter.m_eq.m_bands[3].get());
    EXPECT_EQ(e.filter.m_eq.m_highPassOn, 1);
}

// Two named areas on rows 2 to 4 fill the plot's height (the list maximises its rows): the low
// area's bar covers its frequencies over the lower third, the other's the upper two thirds, and
// with every area off nothing of them is painted.
TEST(YEqGraphView, AreasFillThePlotByRows)
{
    EqEditor e;
    YGraphAreaList& areas = e.filter.m_eq.m_areas;
    auto add = [&](double lowHz, double highHz, int32_t row, int32_t height, const char* name, YColor colour) {
        auto area = std::make_unique<YGraphArea>();
        area->m_minimumValue = std::log10(lowHz);
        area->m_maximumValue = std::log10(highHz);
        area->m_row = row;
        area->m_height = height;
        area->m_name = YString(name);
        area->m_color = colour;
        areas.m_items.push_back(std::move(area));
    };
    YBitmap without;
    without.CopyFrom(e.w.Paint());
    add(40.0, 160.0, 2, 1, "Low end", YColor::FromRGBA(40, 40, 200, 255));
    add(2000.0, 8000.0, 3, 2, "Presence and air", YColor::FromRGBA(230, 210, 0, 255));
    e.w.Paint();
    e.w.SavePng("eq-graph-areas");
    const YRect& p = e.Plot();
    const int32_t third = (p.bottom - p.top) / 3;
    const int32_t lowX = e.PixelX(std::log10(80.0)), highX = e.PixelX(std::log10(4000.0));
    const int32_t y0 = e.editor->GetWindowY() + p.bottom;
    EXPECT_GE(e.FirstDifferingRow(without, lowX, y0 - third + 3), 0);
    EXPECT_EQ(e.FirstDifferingRow(without, lowX, e.editor->GetWindowY() + p.top + 2) >= y0 - third - 2, true)
        << "nothing of the low area above its row";
    EXPECT_LE(e.FirstDifferingRow(without, highX, e.editor->GetWindowY() + p.top + 2),
              e.editor->GetWindowY() + p.top + 4)
        << "the upper area reaches the top";
    for (const auto& area : areas.m_items)
        area->SetEnabled(0);
    e.w.Paint();
    EXPECT_EQ(e.FirstDifferingRow(without, lowX, e.editor->GetWindowY() + p.top), -1);
}

// Bands combined in parallel: the painted channel curves follow |sum of H| / n (averaged sum) or
// |sum of H| (plain sum) of the band designs, worked out here, and the product of |H| in series,
// also when the model does not allow parallel operation whatever its mode says. A band switched
// off on the left counts as a term of 1 in the left curve's sum and still counts in n.
TEST(YEqGraphView, ParallelBandsPaintTheSumOfTheirResponses)
{
    EqEditor e;
    struct Peak
    {
        int32_t band;
        double hz, db, q;
    };
    const Peak peaks[] = {{1, 100.0, 12.0, 1.0}, {3, 1000.0, 9.0, 2.0}, {4, 6000.0, 6.0, 0.7}};
    for (int32_t k = 0; k < 6; ++k)
        e.Band(k).m_enabled = 0;
    for (const Peak& p : peaks)
    {
        EqBand& band = e.Band(p.band);
        band.m_enabled = 1;
        band.m_type = 0;
        band.m_x = std::log10(p.hz);
        band.m_y = p.db;
        band.m_width = EqBand::QToWidth(p.q);
        band.Remember();
    }
    // Only the channel curve measured is shown, nothing over it.
    e.view.Points().SetFlag(YGraphLayer::kVisible, false);
    for (int32_t k = 0; k < 6; ++k)
        e.view.BandCurve(k).SetFlag(YGraphLayer::kVisible, false);

    struct Case
    {
        const char* what;
        uint8_t parallel;
        int32_t mode;
        int32_t leftOff; // a band whose left switch is off, or -1
    };
    const Case cases[] = {
        {"serial", 1, 0, -1},
        {"averaged sum", 1, 1, -1},
        {"plain sum", 1, 2, -1},
        {"plain sum, parallel not allowed", 0, 2, -1},
        {"averaged sum, band 4 off on the left", 1, 1, 4},
    };
    const double hz[] = {40.0, 70.0, 100.0, 180.0, 400.0, 1000.0, 1600.0, 3000.0, 6000.0, 10000.0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        YEqGraph& model = e.filter.m_eq;
        model.m_parallel = c.parallel;
        model.m_combinationMode = c.mode;
        for (const Peak& p : peaks)
            e.Band(p.band).m_left = p.band == c.leftOff ? 0 : 1;
        model.m_recompute = 1;
        for (int32_t channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE(channel == 0 ? "left" : "right");
            e.view.Curve(1 - channel).SetFlag(YGraphLayer::kVisible, false);
            const std::vector<YLayerPixels::Column> columns = YLayerPixels::Columns(e.w, *e.editor, e.view.Curve(channel));
            e.view.Curve(1 - channel).SetFlag(YGraphLayer::kVisible, true);
            ASSERT_EQ(model.StageCount(), 3);
            int32_t checked = 0;
            for (const double f : hz)
            {
                std::complex<double> sum = 0.0;
                double product = 1.0;
                for (const Peak& p : peaks)
                {
                    const bool on = channel == 1 || p.band != c.leftOff;
                    const std::complex<double> h = on ? ::Peak(p.db, p.hz, p.q, f) : 1.0;
                    sum += h;
                    product *= std::abs(h);
                }
                const bool parallel = c.parallel != 0 && c.mode != 0;
                const double magnitude = !parallel ? product : std::abs(sum) / (c.mode == 1 ? 3.0 : 1.0);
                const double db = std::clamp(20.0 * std::log10(magnitude), -24.0, 24.0);
                // Close to 0 dB the fill is too thin to tell the curve's top.
                if (db < 1.0)
                    continue;
                const int32_t x = e.PixelX(std::log10(f));
                const int32_t top = columns[static_cast<std::size_t>(x - YLayerPixels::Plot(*e.editor).left)].first;
                EXPECT_NEAR(top, e.PixelY(db), 2) << f << " Hz, " << db << " dB";
                ++checked;
            }
            EXPECT_GE(checked, 4);
        }
        if (c.mode == 2 && c.parallel != 0)
            e.w.SavePng("eq-graph-parallel-sum");
    }
}

// A band whose icon has pixels shows the icon instead of the round handle, centred on the band at
// its drawn size (its pixel size over its density), and its handle's reach grows to half that
// width: a press 16 pixels below the band, outside the round handle's reach, grabs it.
TEST(YEqGraphView, BandIconsReplaceTheRoundHandle)
{
    struct Case
    {
        int32_t side, density;
    };
    for (const Case c : {Case{24, 1}, Case{48, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.side << " px, density " << c.density);
        EqEditor e;
        EqBand& band = e.Band(3);
        ASSERT_EQ(band.m_icon, &e.filter.m_eq.m_icons[3]);
        YBitmap& icon = e.filter.m_eq.m_icons[3];
        icon.SetSize(YSize{c.side, c.side});
        icon.SetDensity(static_cast<int8_t>(c.density));
        for (int32_t i = 0; i < c.side * c.side; ++i)
            icon.GetPixels()[i] = YColor::FromRGBA(0, 220, 0, 255);
        e.w.Paint();
        e.w.SavePng("eq-graph-icon-" + std::to_string(c.side));
        const int32_t px = e.PixelX(band.m_x), py = e.PixelY(band.m_y);
        const auto green = [&](int32_t x, int32_t y) {
            const uint32_t pixel = e.w.Pixel(x, y);
            return ((pixel >> 8) & 0xFF) > 150 && ((pixel >> 16) & 0xFF) < 90 && (pixel & 0xFF) < 90;
        };
        int32_t left = px, right = px, top = py, bottom = py;
        ASSERT_TRUE(green(px, py));
        while (green(left - 1, py))
            --left;
        while (green(right + 1, py))
            ++right;
        while (green(px, top - 1))
            --top;
        while (green(px, bottom + 1))
            ++bottom;
        EXPECT_EQ(right - left + 1, 24);
        EXPECT_EQ(bottom - top + 1, 24);
        EXPECT_EQ(left, px - 12);
        EXPECT_EQ(top, py - 12);

        const double y0 = band.m_y;
        e.Drag(px, py + 16, px, py - 14);
        EXPECT_NEAR(band.m_y - y0, 30 * e.DbPerPixel(), 1e-9);
    }
}
