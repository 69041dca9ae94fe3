/*
 * Creates a reduction source with a bar meter and a history meter, hands them to a time graph and
 * then works on them through plain pointers. CreateReductionMeters comes first, then AddTo, which
 * moves the ownership to the graph. The setters and the sample input do nothing while Added() is
 * false, so settings made before that are lost. Forget drops the pointers without deleting
 * anything and is needed before they dangle.
 */
#include "gui/shared/meters/YMeterGroup.h"

#include "gui/controls/YControl.h"
#include "gui/menus/YMenu.h"
#include "gui/shared/meters/YHistoryMeter.h"
#include "gui/shared/meters/YLevelMeter.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"

#include <algorithm>
#include <array>

YMeterGroup::YMeterGroup() = default;
YMeterGroup::~YMeterGroup() = default;

void YMeterGroup::CreateReductionMeters(const YString& barName, const YString& historyName)
{
    m_ownSource = std::make_unique<YReductionSource>("");
    m_ownSource->m_name = barName;
    m_ownBarMeter = std::make_unique<YReductionMeter>(barName);
    m_ownBarMeter->SetMeterSource(m_ownSource.get());
    m_ownBarMeter->contextEvent.AddListener(this, &YMeterGroup::OnMeterMenuRequest);
    m_ownHistoryMeter = std::make_unique<YTraceMeter>(historyName);
    m_ownHistoryMeter->SetMeterSource(m_ownSource.get());
    m_ownHistoryMeter->fillAlpha = 0.5f;
    m_ownHistoryMeter->lineAlpha = 1.0f;
    m_ownHistoryMeter->lineWidth = 1;
    // Moving a unique_ptr does not move its object, so these pointers still hold after AddTo.
    m_source = m_ownSource.get();
    m_barMeter = m_ownBarMeter.get();
    m_historyMeter = m_ownHistoryMeter.get();
}

void YMeterGroup::AddTo(YTimeGraph& graph)
{
    // All three or none are added. After the first call the owners are empty, so a second call
    // changes nothing.
    if (!m_ownSource || !m_ownBarMeter || !m_ownHistoryMeter)
        return;
    graph.AddSource(std::move(m_ownSource));
    graph.AddDisplay(std::move(m_ownBarMeter));
    graph.AddListener(std::move(m_ownHistoryMeter));
    m_graph = &graph;
}

void YMeterGroup::Forget() noexcept
{
    m_source = nullptr;
    m_barMeter = nullptr;
    m_historyMeter = nullptr;
    m_graph = nullptr;
}

void YMeterGroup::SetVisible(bool visible) noexcept
{
    if (!Added())
        return;
    // The default changes along with the value, so a stored setting that is absent falls back to
    // this choice.
    for (YMeter* meter : {static_cast<YMeter*>(m_barMeter), static_cast<YMeter*>(m_historyMeter)})
        meter->visible = meter->visibleDefault = visible;
}

void YMeterGroup::SetColor(YColor colour) noexcept
{
    if (Added())
        m_historyMeter->colour = m_historyMeter->colourDefault = colour;
}

void YMeterGroup::SetColorStored(bool stored) noexcept
{
    if (Added())
        m_historyMeter->colourStored = stored;
}

void YMeterGroup::SetFirstText(const YString& text)
{
    if (Added())
        m_barMeter->firstText = m_historyMeter->firstText = text;
}

void YMeterGroup::SetSecondText(const YString& text)
{
    if (Added())
        m_barMeter->secondText = m_historyMeter->secondText = text;
}

void YMeterGroup::SetEnabled(bool enabled) noexcept
{
    if (!Added())
        return;
    m_barMeter->m_enabled = enabled;
    m_historyMeter->m_enabled = enabled;
}

bool YMeterGroup::Active() const noexcept
{
    return Added() && (m_graph->IsSourceActive(*m_barMeter) || m_graph->IsSourceActiveStatic(*m_historyMeter));
}

void YMeterGroup::InputChannel(int32_t channel, const float* samples, int32_t count) noexcept
{
    if (Active())
        m_source->InputChannel(channel, samples, count);
}

void YMeterGroup::InputConstant(int32_t channel, float value, int32_t count) noexcept
{
    if (!Active())
        return;
    // The constant is fed in pieces from a stack buffer, without allocating: a count of 150
    // becomes 64, 64 and 22.
    constexpr int32_t kPiece = 64;
    std::array<float, kPiece> piece;
    piece.fill(value);
    for (int32_t done = 0; done < count; done += kPiece)
        m_source->InputChannel(channel, piece.data(), std::min(kPiece, count - done));
}

void YMeterGroup::ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) noexcept
{
    // Unlike the input methods this does not ask Active(). The channel count is capped at the
    // graph's maximum.
    if (Added())
        m_source->ProcessBlock(channels, count, std::min(channelCount, m_graph->m_maxChannels));
}

void YMeterGroup::FillMenu(YMenu& menu)
{
    if (Added())
        m_barMeter->AddMenuItems(menu);
}

void YMeterGroup::MenuClosed(YMenu&, int64_t value, YControl*)
{
    // Negative values stop here, as the cast would turn them into huge command values.
    if (Added() && value >= 0)
        m_barMeter->OnMenuCommand(static_cast<uint64_t>(value));
}

void YMeterGroup::OnMeterMenuRequest(YControlEventArgs& args)
{
    if (Added())
        OpenMenu(args.control);
}
