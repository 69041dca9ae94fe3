#pragma once

#include "gui/controls/YControl.h"

/// The note-to-frequency popup editor of a frequency value ("NoteToFrequency": a piano, a tuning
/// field, "Octave down" and "Octave up"), opened for the control that edits the value. Headless
/// here: it records the control and the range of frequencies it may choose from.
class YNoteToFrequencyPopup : public YControl
{
public:
    /// A popup for target over the frequencies minHz..maxHz.
    YNoteToFrequencyPopup(YControl& target, double minHz, double maxHz);

    /// The control whose value the popup edits.
    YControl& GetTarget() const noexcept { return m_target; }
    /// Lowest frequency offered, in Hz.
    double GetMinimum() const noexcept { return m_minimum; }
    /// Highest frequency offered, in Hz.
    double GetMaximum() const noexcept { return m_maximum; }

private:
    YControl& m_target;
    double m_minimum;
    double m_maximum;
};
