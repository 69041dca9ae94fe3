#pragma once

#include "foundation/text/YString.h"
#include "plugin/YPluginCreationRecord.h"

#include <cstdint>

class YAudioPlugin;

/// One registered module type of a modular plug-in: its names, the inputs and outputs a processor
/// of it has, whether its child takes MIDI by default, and the factory that creates the child.
struct YModuleTypeEntry
{
    /// Creates the module's plug-in from the owner's creation record; the caller owns the result.
    using Factory = YAudioPlugin* (*)(const YPluginCreationRecord& record);

    YString id;
    YString longName;    ///< the id when left empty
    YString displayName; ///< the long name when left empty
    YString category;
    YString extra;
    /// Inputs of a processor: 1 or 2 (the second a side chain); 0 for a generator; negative: the
    /// inputs are the columns of the processor's input mask.
    int32_t inputCount = 1;
    /// Outputs of a processor; the absolute value counts.
    int32_t outputCount = 1;
    /// Default of the processor's MIDI input switch.
    int32_t midiInput = 0;
    Factory factory = nullptr;
    /// Set once the entry was filled by Set.
    bool registered = false;

    /// Fills the entry: the texts (an empty long name becomes the id, then an empty display name
    /// the long name), the factory and the three counts; marks it registered.
    void Set(const YString& idText, const YString& longNameText, const YString& displayNameText,
             const YString& categoryText, Factory create, const YString& extraText, int32_t inputs, int32_t outputs,
             int32_t midi)
    {
        id = idText;
        longName = longNameText.IsEmpty() ? idText : longNameText;
        displayName = displayNameText.IsEmpty() ? longName : displayNameText;
        category = categoryText;
        extra = extraText;
        factory = create;
        inputCount = inputs;
        outputCount = outputs;
        midiInput = midi;
        registered = true;
    }

    /// The long name, or the id when none was given.
    const YString& GetLongName() const noexcept { return longName.IsEmpty() ? id : longName; }
    /// The display name, or the long name when none was given.
    const YString& GetDisplayName() const noexcept { return displayName.IsEmpty() ? GetLongName() : displayName; }
};
