#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YXMLNode;

/// Interface of every object whose settings have presets (link owners, panels, modules): its kind,
/// the caption of its preset bar, saving the current settings into a preset element and loading
/// them back, and a notification after a preset was applied.
class YPresetable
{
public:
    virtual ~YPresetable() = default;
    /// The kind of preset the object stores (its preset group).
    virtual int32_t GetPresetKind() const = 0;
    /// The caption shown on the object's preset bar.
    virtual YString GetPresetCaption() const = 0;
    /// Writes the preset's "name" and "info" into element, then (in the derived classes) the
    /// object's settings; false when nothing was saved.
    virtual bool SavePreset(YXMLNode& element, const YString& name, const YString& info);
    /// Loads the object's settings from a preset element; false when nothing was loaded.
    virtual bool LoadPreset(YXMLNode& element) = 0;
    /// Called after a preset was applied.
    virtual void OnPresetChanged() {}
};
