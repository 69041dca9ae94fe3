/*
 * Turns note numbers into text and typed text back into numbers. Parsing tries the off text, then
 * the bare note names, and last the integer base, which receives the untrimmed text.
 */
#include "parameters/values/YValueNote.h"

#include "foundation/format/YValueTexts.h"
#include "foundation/text/YTextCompare.h"

#include <string>

YValueNote::YValueNote(const YValueReference<int32_t>& source, int32_t min, int32_t max)
    : YValueIntOff(source, min, max)
{
}

int32_t YValueNote::GetEditorPopup() const
{
    return kNotePopup;
}

YString YValueNote::FormatNumber(int32_t number) const
{
    if (number < 0 || number > kHighest)
        return GetOffText();
    YString text(std::to_string(number).c_str());
    text.Append(YString(" ("));
    text.Append(NoteNumberToText(number));
    text.Append(YString(")"));
    return text;
}

bool YValueNote::ParseNumber(const YString& text, int32_t& number) const
{
    YString trimmed = text;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    const YString& off = GetOffText();
    if (trimmed.Length() == off.Length() && trimmed.CompareNoCase(0, off, 0, off.Length()) == 0)
    {
        // The minimum is what displays as off, so typing the off text leads there whatever range
        // was bound: -1 by default, 0 over 0..127.
        number = GetMin();
        return true;
    }
    // The note's name as the display shows it, alone ("C4", "c#4").
    for (int32_t note = 0; note <= kHighest; ++note)
        if (CompareNoCase(trimmed, NoteNumberToText(note)) == 0)
        {
            number = note;
            return true;
        }
    // "60 (C4)" equals no bare name and gets here, where its leading number counts.
    return YValueIntOff::ParseNumber(text, number);
}
