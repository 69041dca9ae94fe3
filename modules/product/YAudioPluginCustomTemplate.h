#pragma once

#include "foundation/text/YString.h"
#include "modules/product/YAudioPluginCustomBase.h"

/// The template of product plug-ins built on the module catalogue: the template name "YXXX"
/// (so the module-chain document's root is "YXXXsettings"), the side-chain input name, default
/// counts that a product's description replaces, and host parameters that are the macro controls
/// rather than the modules' own.
class YAudioPluginCustomTemplate : public YAudioPluginCustomBase
{
public:
    explicit YAudioPluginCustomTemplate(const YPluginCreationRecord& record);

    /// When embedded as a module, the modulator and multiparameter counts come from the shared
    /// feature switches; then the modular class's parameters.
    void DefineParameters() override;
    /// "Input" (and the side-chain input name with more than one input bus) join the routing
    /// inputs; then the plug-in's sections.
    void CreateSections() override;
    /// "Sidechain": the second routing input's name.
    YString m_sideChainInputName;
};
