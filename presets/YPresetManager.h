#pragma once

struct YStoreContext;

/// The preset store of one preset type, as the objects that own one see it: it stores its own
/// settings into a child element of theirs, follows changes of what it is attached to, and
/// refreshes the caption of its preset bar.
class YPresetManager
{
public:
    virtual ~YPresetManager() = default;
    /// Saves or loads the manager's settings in the context's element.
    virtual void Store(const YStoreContext& context);
    /// Follows a change of the object the manager is attached to.
    virtual void UpdateAttached();
    /// Refreshes the preset bar's caption with the current preset name.
    virtual void UpdatePresetDisplay();
};
