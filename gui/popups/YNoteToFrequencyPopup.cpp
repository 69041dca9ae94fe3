#include "gui/popups/YNoteToFrequencyPopup.h"

YNoteToFrequencyPopup::YNoteToFrequencyPopup(YControl& target, double minHz, double maxHz)
    : YControl(&target, YString::FromLiteral("NoteToFrequency")), m_target(target), m_minimum(minHz), m_maximum(maxHz)
{
}
