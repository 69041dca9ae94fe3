#pragma once

#include "foundation/text/YString.h"

struct YStoreContext;

/// The preset store of one preset type, as the objects that own one see it: it stores its own
/// settings into a child element of theirs, follows changes of what it is attached to, and
/// refreshes the caption of its preset bar. It keeps the current-preset record: the path of the
/// preset loaded last (folders and name joined by '~') and its name.
class YPresetManager
{
public:
    virtual ~YPresetManager() = default;
    /// Saves or loads the manager's settings in the context's element: the current-preset record.
    virtual void Store(const YStoreContext& context);
    /// Follows a change of the object the manager is attached to.
    virtual void UpdateAttached();
    /// Refreshes the preset bar's caption with the current preset name.
    virtual void UpdatePresetDisplay();

    /// The current-preset record in the context's node: saves "CurrentPresetID" while the path is
    /// not empty; loads the path (missing: empty) and the name ("CurrentPresetName", else the
    /// path's part after its last '~', else the whole path).
    void StoreCurrentPreset(const YStoreContext& context);
    const YString& GetCurrentPresetName() const noexcept { return m_currentName; }
    const YString& GetCurrentPresetPath() const noexcept { return m_currentPath; }
    void SetCurrentPreset(const YString& path, const YString& name);

private:
    YString m_currentName;
    YString m_currentPath;
};
