#pragma once

#include "parameters/values/YValueIntOff.h"

/// A MIDI note number: -1 (and below) reads as the off text "Off", 0..127 as the number and the
/// note's name, "40 (E2)". A typed text's leading number is the note ("60 (C4)" and "60" give
/// 60), and so does the note's name alone ("C4", any case); the off text (any case) gives the minimum. Its text entry offers the note keyboard.
class YValueNote : public YValueIntOff
{
public:
    static constexpr int32_t kOff = -1, kHighest = 127;

    /// Bound as source is over min..max (by default off..127); see `YValueInt`.
    explicit YValueNote(const YValueReference<int32_t>& source, int32_t min = kOff, int32_t max = kHighest);

    int32_t GetEditorPopup() const override;

protected:
    YString FormatNumber(int32_t number) const override;
    bool ParseNumber(const YString& text, int32_t& number) const override;
};
