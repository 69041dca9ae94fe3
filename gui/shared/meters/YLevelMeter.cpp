/*
 * Builds the panel of a bar meter and feeds it from a meter source. CreateGUI makes one strip per
 * row; the strips draw bar and tick elements that the meter owns and they only point to. Update
 * reads the source, maps the values and passes them to the virtual SetChannelValues, which
 * YReductionMeter overrides to turn the bars round. Both versions write through SetSpan, which
 * repaints a strip only on a change. Until CreateGUI has run, UpdateLayout and Update return
 * without doing anything.
 */
#include "gui/shared/meters/YLevelMeter.h"

#include "gui/captions/YCaption.h"
#include "gui/controls/YControlEvent.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/shared/meters/YTextControl.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YPanel.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"

#include <algorithm>

namespace
{
// A tick is this thin a stretch at the peak.
constexpr double kTickLength = 1e-5;

// Rows count from 0, so the first strip is "Channel0".
YString RowId(int32_t row)
{
    YString digits;
    digits.FromInteger(row, 10, 0, u' ');
    YString id = YString::FromLiteral("Channel");
    id.Append(digits);
    return id;
}

// Holds a control at its minimal size along both axes of its layout.
void HoldSize(YControl& control)
{
    control.SetLayoutRatio(0, 0);
    control.SetFlag(YControlFlag::UseParentHelp, true);
}
} // namespace

// A new shape only shows or hides strips and changes the panel's share; the strips themselves are
// created once, in BuildPanel.
void YBarMeter::SetShape(int32_t channels, double)
{
    channelCount = channels;
    UpdateLayout();
}

void YBarMeter::Reset()
{
    if (m_source != nullptr)
        m_source->Reset();
}

YLevelMeter::YLevelMeter(const YString& name) : YBarMeter(name)
{
    // A new level meter waits to be shown and shows the maximum until the user or a stored
    // setting (off when absent) says otherwise.
    visible = false;
    displayMaximum = true;
    displayMaximumDefault = false;
}

YLevelMeter::~YLevelMeter() = default;

// Meant for one call per meter, since BuildPanel appends to the strip and element lists without
// clearing them. m_panel has to be set first because the controls are created as its children.
YPanel* YLevelMeter::CreateGUI(YControl* parent)
{
    m_panel = new YPanel(parent, m_name, false);
    m_panel->SetFlag(YControlFlag::UseParentHelp, true);
    BuildPanel();
    UpdateLayout();
    return m_panel;
}

void YLevelMeter::BuildPanel()
{
    const YTimeGraph defaults;
    const YTimeGraph& graph = m_owner != nullptr ? *m_owner : defaults;
    const bool horizontal = (graph.m_meterFlags & YTimeGraph::kHorizontalBars) != 0;
    const bool channelValues = (graph.m_meterFlags & YTimeGraph::kChannelValues) != 0;
    // A source with one display value gets a single strip. Otherwise strips are made for the
    // graph's largest channel count, so with m_maxChannels = 8 and two channels in use there are 8
    // strips, of which UpdateLayout shows 2.
    const int32_t rows =
        m_source != nullptr && m_source->GetDisplayChannels() == 1 ? 1 : std::max(1, graph.m_maxChannels);

    if (!m_name.IsEmpty())
    {
        YSharedCaption caption = MakeSharedCaption(m_name, 25);
        caption.Detach().SetFontIndex(graph.m_labelFont);
        auto* label = new YLabel(m_panel, YString::FromLiteral("name"), caption);
        HoldSize(*label);
        auto* side = new YSideLayout(*m_panel, horizontal ? YSideLayout::kLeft : YSideLayout::kTop);
        if (horizontal)
        {
            // Minimum and maximum width are the same, so the label keeps its width whatever the
            // name is.
            label->SetMinimalClientSize(graph.m_labelWidth, 0);
            label->SetMaximalSize(graph.m_labelWidth, graph.m_labelWidth);
        }
        side->AddControl(*label);
    }

    // The shared button is left out when each strip carries its own. With a single row it is kept
    // even if channel values are asked for, because that strip then has no button.
    if ((graph.m_meterFlags & YTimeGraph::kValueButton) != 0 && !(channelValues && rows >= 2))
    {
        m_valueButton = new YButton(m_panel, YString::FromLiteral("Content"), MakeSharedCaption(" ", 24));
        m_valueButton->SetStyleKind(false);
        m_valueButton->SetFont(graph.m_buttonFont);
        m_valueButton->SetMinimalClientSize(graph.m_buttonWidth, 16);
        HoldSize(*m_valueButton);
        // Has to follow HoldSize, which sets both ratios to 0. Under vertical bars the button may
        // grow in width.
        if (!horizontal)
            m_valueButton->SetLayoutRatio(100, 0);
        m_valueButton->GetClickEvent().AddListener(this, &YLevelMeter::OnValueButton);
        m_valueButton->GetEvent(YControl::kRightClick).AddListener(this, &YLevelMeter::OnContext);
        auto* side = new YSideLayout(*m_panel, horizontal ? YSideLayout::kRight : YSideLayout::kBottom);
        side->AddControl(*m_valueButton);
    }

    auto* stack = new YStackLayout(*m_panel, horizontal ? YStackLayout::kVertical : YStackLayout::kHorizontal);
    for (int32_t row = 0; row < rows; ++row)
    {
        // All four elements exist for each row, even those not shown, so SetChannelValues can
        // write them unchecked. The strips keep raw pointers; these stay valid as the vectors grow
        // because each element has its own allocation. The show flags are read only here and must
        // be set before CreateGUI.
        auto& bar = m_bars.emplace_back(std::make_unique<YTwoColorBar>());
        auto& tick = m_ticks.emplace_back(std::make_unique<YTwoColorBar>());
        auto& bar3 = m_bars3.emplace_back(std::make_unique<YThreeColorBar>());
        auto& tick3 = m_ticks3.emplace_back(std::make_unique<YThreeColorBar>());
        for (YThreeColorBar* b : {bar3.get(), tick3.get()})
        {
            // Set once, as YLevelMeter::SetChannelValues writes only the thresholds;
            // YReductionMeter replaces the sources in its own version.
            b->sources[1] = 3;
            b->sources[2] = 2;
        }

        const bool withButton = rows >= 2 && channelValues;
        auto* strip = new YTextControl(m_panel, RowId(row), withButton, horizontal, graph.m_buttonFont,
                                       graph.m_buttonWidth, 16);
        strip->SetOrientation(horizontal ? YTextControl::kHorizontal : YTextControl::kVertical);
        strip->SetFlag(YControlFlag::UseParentHelp, true);
        if (withButton)
            strip->GetClickEvent().AddListener(this, &YLevelMeter::OnValueButton);
        strip->GetEvent(YControl::kRightClick).AddListener(this, &YLevelMeter::OnContext);
        stack->AddControl(*strip);
        m_strips.Add(strip);
        if (showTwoColorBars)
        {
            strip->GetElements().Add(bar.get());
            strip->GetElements().Add(tick.get());
        }
        if (showThreeColorBars)
        {
            strip->GetElements().Add(bar3.get());
            strip->GetElements().Add(tick3.get());
        }
    }
}

void YLevelMeter::UpdateLayout()
{
    if (m_panel == nullptr)
        return;
    m_panel->SetVisible(m_enabled);
    const int32_t display = m_source != nullptr ? m_source->GetDisplayChannels() : 2;
    // The panel weighs 50 per shown channel but at least 100: one or two channels give 100, six
    // give 300. Only the axis along which the strips are stacked gets this share; the other ratio
    // is kept.
    const int32_t share = std::max(100, 50 * std::min(display, channelCount));
    const bool horizontal = m_owner != nullptr && (m_owner->m_meterFlags & YTimeGraph::kHorizontalBars) != 0;
    if (horizontal)
        m_panel->SetLayoutRatio(m_panel->GetLayoutRatioX(), share);
    else
        m_panel->SetLayoutRatio(share, m_panel->GetLayoutRatioY());
    for (int32_t row = 0; row < m_strips.Count(); ++row)
        m_strips[row]->SetVisible(row < channelCount);
}

void YLevelMeter::Update()
{
    if (m_source == nullptr || m_strips.Count() == 0)
        return;
    const YMeterSource& source = *m_source;
    const int32_t display = source.GetDisplayChannels();
    if (display < 1)
        return;
    const uint8_t flags = m_owner != nullptr ? m_owner->m_meterFlags : YTimeGraph::kValueButton;
    const bool silenceStyle = (flags & YTimeGraph::kSilenceStyle) != 0;
    // The source's own mapping comes first, then the virtual MapValue, so a derived meter changes
    // the bars without touching the value texts.
    const auto bar = [&](double v) { return MapValue(source.MapBarValue(v)); };
    if (display == 1)
        SetChannelValues(0, bar(source.GetCurrent()), bar(source.GetPeak()));
    if ((flags & YTimeGraph::kValueButton) != 0 && m_valueButton != nullptr)
    {
        const double x = displayMaximum ? source.GetMaximum() : source.GetPeak();
        m_valueButton->SetCaption(MakeSharedCaption(YMeterSource::FormatValue(x, silenceStyle), 24));
    }
    if (display < 2)
        return;
    // Goes through SetChannelValues rather than writing the bars directly, so that a derived meter
    // decides what a value and a peak look like.
    for (int32_t row = 0; row < m_strips.Count(); ++row)
        SetChannelValues(row, bar(source.GetChannelCurrent(row)), bar(source.GetChannelPeak(row)));
    if ((flags & YTimeGraph::kChannelValues) == 0)
        return;
    for (int32_t row = 0; row < m_strips.Count(); ++row)
        if (YButton* button = m_strips[row]->GetCaptionButton())
        {
            const double x = displayMaximum ? source.GetChannelMaximum(row) : source.GetChannelPeak(row);
            button->SetCaption(MakeSharedCaption(YMeterSource::FormatValue(x, silenceStyle), 24));
        }
}

// The comparison is exact on purpose of repainting: a meter at rest delivers the same numbers at
// each refresh and causes no drawing.
void YLevelMeter::SetSpan(YBarElement& bar, int32_t row, double start, double end)
{
    if (bar.ownStart == start && bar.ownEnd == end)
        return;
    bar.ownStart = start;
    bar.ownEnd = end;
    m_strips[row]->Invalidate();
}

void YLevelMeter::SetChannelValues(int32_t row, double value, double peak)
{
    if (row < 0 || row >= m_strips.Count())
        return;
    // The thresholds are copied on each call, so a change to the public fields reaches the bars
    // with the next values.
    m_bars[row]->threshold = upperThreshold;
    m_ticks[row]->threshold = upperThreshold;
    for (YThreeColorBar* b : {m_bars3[row].get(), m_ticks3[row].get()})
    {
        b->thresholds[0] = lowerThreshold;
        b->thresholds[1] = upperThreshold;
    }
    SetSpan(*m_bars[row], row, 0.0, value);
    SetSpan(*m_bars3[row], row, 0.0, value);
    // The tick is a bar of nearly no length: a peak of 0.5 spans 0.5 to 0.50001.
    SetSpan(*m_ticks[row], row, peak, peak + kTickLength);
    SetSpan(*m_ticks3[row], row, peak, peak + kTickLength);
}

void YLevelMeter::OnValueButton(YControlEventArgs& args)
{
    // Without a control in the arguments the click counts as one without Ctrl.
    const bool control = args.control != nullptr && (args.control->GetModifierKeys() & YControlEvent::kControl) != 0;
    if (!control && m_owner != nullptr)
        m_owner->Reset();
    else
        Reset();
}

// Passes the right click on to whoever listens to contextEvent; for the meters of a YMeterGroup
// that is OnMeterMenuRequest.
void YLevelMeter::OnContext(YControlEventArgs& args)
{
    contextEvent.ExecuteImmediately(args);
}

// The base constructor has already set visible to false and displayMaximum to true, so both are
// set again here.
YReductionMeter::YReductionMeter(const YString& name) : YLevelMeter(name)
{
    // The meter of a section's group: shown from the start, with the held peak.
    visible = true;
    displayMaximum = false;
    lowerThreshold = 0.25;
    upperThreshold = 0.5;
}

void YReductionMeter::SetChannelValues(int32_t row, double value, double peak)
{
    if (row < 0 || row >= GetRowCount())
        return;
    // No reduction: the bar vanishes above the strip's end.
    if (value + 1e-10 >= 1.0)
        value = 1.01;
    if (peak + 1e-10 >= 1.0)
        peak = 1.01;
    for (YTwoColorBar* b : {&GetBar(row), &GetTick(row)})
    {
        b->threshold = upperThreshold;
        b->sources[0] = 2;
        b->sources[1] = 1;
        b->overrides[0] = b->overrides[1] = YColor(0x00FFFFFFu);
    }
    for (YThreeColorBar* b : {&GetBar3(row), &GetTick3(row)})
    {
        b->thresholds[0] = lowerThreshold;
        b->thresholds[1] = upperThreshold;
        b->sources[0] = 2;
        b->sources[1] = 4;
        b->sources[2] = 1;
    }
    SetSpan(GetBar(row), row, value, 1.01);
    SetSpan(GetBar3(row), row, value, 1.01);
    SetSpan(GetTick(row), row, peak, peak + 1e-5);
    SetSpan(GetTick3(row), row, peak, peak + 1e-5);
}
