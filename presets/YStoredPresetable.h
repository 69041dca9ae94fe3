#pragma once

#include "presets/YPresetable.h"

struct YStoreContext;

/// A presetable whose preset is its whole stored form, of preset kind 0 and without a caption of
/// its own: saving writes the preset's name and information and then every setting through Store,
/// loading reads them back through Store.
class YStoredPresetable : public YPresetable
{
public:
    int32_t GetPresetKind() const override { return 0; }
    YString GetPresetCaption() const override { return YString(); }
    /// The inherited save (name and information), then Store in save mode.
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override;
    /// Store in load mode; true.
    bool LoadPreset(YXMLNode& element) override;
    /// The bidirectional settings store the presets run through.
    virtual void Store(const YStoreContext& context) = 0;
};
