/*
 * Serves as both the section host and its MIDI node, so whatever a section plays or sends comes
 * back into the same object. Calls are turned into short strings in public vectors, which a test
 * compares after the action. Names must be filled in before anything is resolved.
 */
#pragma once

#include "midi/controllers/YMIDISectionHost.h"
#include "midi/processor/YMIDIProcessor.h"
#include "parameters/base/YParameter.h"

#include <string>
#include <vector>

/// A plug-in stand-in of the MIDI section tests: resolves the names it was given, records the
/// parameters registered with it and the notes and MIDI output that reach its MIDI node.
class YMIDISectionTestHost : public YMIDISectionHost, public YMIDIProcessor
{
public:
    int32_t ResolveParameterName(const YString& name) override
    {
        // The first match wins, so a duplicate name is never reached; an unknown name gives -1.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (YString(names[i].c_str()) == name)
                return static_cast<int32_t>(i);
        return -1;
    }
    void AddSectionParameter(YParameter* parameter, const YString& group, int32_t number, int32_t hostVisible,
                             bool keepLarger) override
    {
        // With keepLarger, a parameter already numbered 9 stays at 9 when 4 is asked for; without
        // it, it becomes 4.
        parameter->SetNumber(keepLarger && parameter->GetNumber() > number ? parameter->GetNumber() : number);
        // A value other than 0 or 1 leaves the flag as it was.
        if (hostVisible == 0 || hostVisible == 1)
            parameter->SetFlag(YParameterBase::kHostVisible, hostVisible == 1);
        registered.push_back(Ascii(group.ToStdU16()) + " - " + Ascii(parameter->GetNameText().ToStdU16()));
    }
    YMIDIProcessor& GetMIDINode() override { return *this; }
    void OnArpSequenceStart() override { ++sequenceStarts; }

    void ProcessNote(YMIDINoteEvent& event) override
    {
        notes.push_back(std::string(event.kind == YMIDINoteEvent::kNoteOn ? "on " : "off ") +
                        std::to_string(event.note) + " @" + std::to_string(event.offset));
    }
    void SendMIDIEvent(int32_t offset, const uint8_t* message) override
    {
        // Written as offset, then three bytes in decimal, such as "0:144,60,64".
        output.push_back(std::to_string(offset) + ":" + std::to_string(message[0]) + "," +
                         std::to_string(message[1]) + "," + std::to_string(message[2]));
    }

    static std::string Ascii(const std::u16string& text)
    {
        std::string out;
        // Each unit is narrowed to one char, so the result is faithful for ASCII text.
        for (char16_t unit : text)
            out.push_back(static_cast<char>(unit));
        return out;
    }

    std::vector<std::string> names;
    std::vector<std::string> registered;
    std::vector<std::string> notes;
    std::vector<std::string> output;
    int32_t sequenceStarts = 0;
};
