#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "gui/controls/YControlEventArgs.h"
#include "gui/menus/YMenuOwner.h"

#include <cstdint>
#include <memory>

class YLevelMeter;
class YMeterSource;
class YTimeGraph;
class YTraceMeter;

/// One meter source with its bar meter and its history meter, as a module's display builds them:
/// the group makes the three, adds them to a time graph (which owns them from then on), forwards
/// audio and settings to them and opens the bar meter's context menu. Until the three are added,
/// the group owns them; every operation but the creation waits for that.
class YMeterGroup : public YMenuOwner
{
public:
    YMeterGroup();
    ~YMeterGroup() override;

    /// The gain-reduction set: a reduction source, a reduction bar meter named barName whose
    /// context event opens the group's menu, and a history trace named historyName (fill alpha
    /// 0.5, line alpha 1, line width 1), both reading the source.
    void CreateReductionMeters(const YString& barName, const YString& historyName);
    /// Hands the source to the graph's sources, the bar meter to its displays and the history
    /// meter to its listeners.
    void AddTo(YTimeGraph& graph);
    /// Forgets the three (the graph keeps them).
    void Forget() noexcept;

    void SetVisible(bool visible) noexcept;
    void SetColor(YColor colour) noexcept;
    void SetColorStored(bool stored) noexcept;
    void SetFirstText(const YString& text);
    void SetSecondText(const YString& text);
    void SetEnabled(bool enabled) noexcept;

    /// Audio thread: one channel's block into the source while either meter is active.
    void InputChannel(int32_t channel, const float* samples, int32_t count) noexcept;
    /// Audio thread: count samples of one value into a channel, in pieces of at most 64.
    void InputConstant(int32_t channel, float value, int32_t count) noexcept;
    /// Audio thread: the source's block, at most the graph's maximum channel count.
    void ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) noexcept;

    YMeterSource* GetSource() const noexcept { return m_source; }
    YLevelMeter* GetBarMeter() const noexcept { return m_barMeter; }
    YTraceMeter* GetHistoryMeter() const noexcept { return m_historyMeter; }

protected:
    /// The bar meter's rows.
    void FillMenu(YMenu& menu) override;
    /// The chosen row goes to the bar meter.
    void MenuClosed(YMenu& menu, int64_t value, YControl* control) override;

private:
    bool Added() const noexcept { return m_graph != nullptr; }
    bool Active() const noexcept;
    void OnMeterMenuRequest(YControlEventArgs& args);

    YMeterSource* m_source = nullptr;
    YLevelMeter* m_barMeter = nullptr;
    YTraceMeter* m_historyMeter = nullptr;
    YTimeGraph* m_graph = nullptr;
    // Held until the three are added to a graph.
    std::unique_ptr<YMeterSource> m_ownSource;
    std::unique_ptr<YLevelMeter> m_ownBarMeter;
    std::unique_ptr<YTraceMeter> m_ownHistoryMeter;
};
