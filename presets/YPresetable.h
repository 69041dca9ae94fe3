#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YXMLNode;

/// Interface of every object whose settings have presets (link owners, panels, modules, controls):
/// its kind, the caption of its preset bar, saving the current settings into a preset element and
/// loading them back, and the hooks a preset manager calls after loading.
class YPresetable
{
public:
    virtual ~YPresetable() = default;
    /// The kind of preset the object stores (its preset group).
    virtual int32_t GetPresetKind() const = 0;
    /// The caption shown on the object's preset bar.
    virtual YString GetPresetCaption() const = 0;
    /// True when a preset's caption is drawn from its settings rather than its name; lists then
    /// expand a packed preset before asking for its caption.
    virtual bool CaptionNeedsSettings() const { return false; }
    /// Writes the preset's "name" and "info" into element, then (in the derived classes) the
    /// object's settings; false when nothing was saved (the caller then drops the element).
    virtual bool SavePreset(YXMLNode& element, const YString& name, const YString& info);
    /// Loads the object's settings from a preset element; false when nothing was loaded. The
    /// element's document root carries `YXMLNode::kPresetDocument` during the call.
    virtual bool LoadPreset(YXMLNode& element) = 0;
    /// Called after a preset was applied.
    virtual void OnPresetChanged() {}
    /// Called after randomly mixed settings were loaded, when the randomizer folder allows it: the
    /// object may add random changes of its own. Nothing by default.
    virtual void PostProcessPreset() {}
};
