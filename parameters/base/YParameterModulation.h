#pragma once

struct YStoreContext;

/// The modulation object of a real-valued parameter, created on first use by the plug-in core and
/// owned by the parameter. The parameter layer knows only what it needs to store and destroy it;
/// the modulation layer derives the working object from it.
class YParameterModulation
{
public:
    virtual ~YParameterModulation() = default;
    /// Saves or loads the modulation settings in the context's element (the parameter's "MOD"
    /// child element).
    virtual void Store(const YStoreContext& context) = 0;
};
