#pragma once

#include "gui/controls/YControl.h"
#include "parameters/values/YValueChoice.h"

#include <cstdint>

class YButton;
class YEditDialog;
class YSelector;

/// The panel that a time value adds under its edit dialog's text field: a "Sync" selector of 39
/// note lengths (triplet, straight and dotted from 1/128 to 32 bars, "1/4" at first) that writes
/// the length in milliseconds at the tempo of the last processed block, and a "Tap" button that
/// writes the average interval of the taps. It only replaces the field's text. Owned by the
/// dialog's extension container. GUI thread.
class YSyncPopup : public YControl
{
public:
    /// The number of note lengths and the index of "1/4".
    static constexpr int32_t kLengthCount = 39, kQuarter = 16;
    /// Taps further apart than this start counting again; closer ones than kMinTap do not count.
    static constexpr uint32_t kTapTimeout = 2000, kMinTap = 10;

    explicit YSyncPopup(YEditDialog& dialog);
    ~YSyncPopup() override;

    /// Milliseconds of note length index at tempo (BPM): 240000 / (d x tempo), d the row's
    /// denominator times 1.5 for a triplet and 2/3 for a dotted length.
    static double LengthMilliseconds(int32_t index, double tempo) noexcept;

    YEditDialog& GetDialog() const noexcept { return m_dialog; }
    YValueChoice& GetLength() noexcept { return m_length; }
    YSelector* GetSelector() const noexcept { return m_selector; }
    YButton* GetTapButton() const noexcept { return m_tap; }

private:
    void OnSync(YControlEventArgs&);
    void OnTap(YControlEventArgs&);

    YEditDialog& m_dialog;
    YValueChoice m_length;
    YSelector* m_selector = nullptr;
    YButton* m_tap = nullptr;
    uint32_t m_lastTap = 0;
    uint32_t m_firstTap = 0;
    uint32_t m_tapCount = 0;
};
