#pragma once

#include "plugin/editor/YPluginEditor.h"

#include <memory>

class YAudioPlugin;
class YXMLNode;

/// Makes a plug-in's editor window. The GUI installs the process's factory when it starts
/// (`YWindowsModule::Install`), so the plug-in core opens an editor without knowing its type;
/// without a factory a plug-in has no editor. GUI thread.
class YPluginEditorFactory
{
public:
    virtual ~YPluginEditorFactory() = default;

    /// A new editor window showing plugin, or null when the plug-in has none.
    virtual std::unique_ptr<YPluginEditor> CreateEditor(YAudioPlugin& plugin) = 0;
    /// Starts the GUI of the plug-in's module with the style settings in settings (the product's
    /// main colours as "MainColor0".."MainColor3"); throws `YException` when its resources cannot
    /// be loaded. Nothing by default.
    virtual void InitializeGUI(YAudioPlugin&, YXMLNode&) {}

    /// The installed factory, or null.
    static YPluginEditorFactory* Get() noexcept;
    /// Installs the process's factory (not owned; null removes it) and returns the one it replaces.
    static YPluginEditorFactory* Install(YPluginEditorFactory* factory) noexcept;
};
