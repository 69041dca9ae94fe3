#pragma once

#include "foundation/containers/YArray.h"
#include "gui/shared/meters/YBarElement.h"
#include "gui/shared/meters/YMeter.h"
#include "modulation/timegraph/YTimeGraphDisplay.h"

#include <memory>
#include <vector>

class YButton;
class YControl;
class YPanel;
class YTextControl;

/// A meter of bars that its time graph refreshes at the display rate (stored as its name followed
/// by "M").
class YBarMeter : public YTimeGraphDisplay, public YMeter
{
public:
    explicit YBarMeter(const YString& name) { m_name = name; }

    /// Builds the meter's panel as a child of parent and returns it (the parent owns it).
    virtual YPanel* CreateGUI(YControl* parent) = 0;
    virtual void UpdateLayout() = 0;

    /// The channel count of the graph's new shape.
    void SetShape(int32_t channels, double sampleRate) override;
    /// The source's values back to silence.
    void Reset() override;
    void Store(const YStoreContext& context) override { StoreMeter(context); }
};

/// A level meter: one strip per channel (or one for the overall value) with a value bar from 0
/// and a thin peak tick, an optional name label and optional value buttons that show the peak or
/// the maximum in decibels; a click on a button resets the meters (with Ctrl this meter only).
class YLevelMeter : public YBarMeter
{
public:
    /// Two channels, not yet visible, the maximum shown (its stored default off), two-colour
    /// bars changing colour at 8/9 (three-colour ones at 0.5 and 8/9).
    explicit YLevelMeter(const YString& name);
    ~YLevelMeter() override;

    YPanel* CreateGUI(YControl* parent) override;
    /// Shows the panel while enabled, gives it its share of the meter area and shows the strips
    /// of the present channels.
    void UpdateLayout() override;
    /// The source's values into the bars, ticks and value texts.
    void Update() override;

    /// A value as the bars show it; the value itself here.
    virtual double MapValue(double value) const noexcept { return value; }
    /// Row i's bar spans 0..value, its tick sits at peak.
    virtual void SetChannelValues(int32_t row, double value, double peak);

    YPanel* GetPanel() const noexcept { return m_panel; }
    int32_t GetRowCount() const noexcept { return m_strips.Count(); }
    YTextControl* GetStrip(int32_t row) const noexcept { return m_strips[row]; }
    YButton* GetValueButton() const noexcept { return m_valueButton; }
    YTwoColorBar& GetBar(int32_t row) noexcept { return *m_bars[row]; }
    YTwoColorBar& GetTick(int32_t row) noexcept { return *m_ticks[row]; }
    YThreeColorBar& GetBar3(int32_t row) noexcept { return *m_bars3[row]; }
    YThreeColorBar& GetTick3(int32_t row) noexcept { return *m_ticks3[row]; }

    bool showTwoColorBars = true;
    bool showThreeColorBars = false;
    /// The three-colour bars' first colour change.
    double lowerThreshold = 0.5;
    /// The two-colour bars' colour change and the three-colour bars' second one.
    double upperThreshold = 8.0 / 9.0;

protected:
    /// Writes a bar's stretch and repaints its strip when it changed.
    void SetSpan(YBarElement& bar, int32_t row, double start, double end);

private:
    void BuildPanel();
    void OnValueButton(YControlEventArgs& args);
    void OnContext(YControlEventArgs& args);

    YPanel* m_panel = nullptr;
    YArray<YTextControl*> m_strips;
    std::vector<std::unique_ptr<YTwoColorBar>> m_bars, m_ticks;
    std::vector<std::unique_ptr<YThreeColorBar>> m_bars3, m_ticks3;
    YButton* m_valueButton = nullptr;
};

/// A gain-reduction meter: the bars hang from the top (no reduction) down to the gain's position.
class YReductionMeter : public YLevelMeter
{
public:
    /// Visible with the held peak shown, colours changing at 0.25 and 0.5.
    explicit YReductionMeter(const YString& name);

    void SetChannelValues(int32_t row, double value, double peak) override;
};
