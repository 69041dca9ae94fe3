#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "plugin/editor/YPluginEditorFactory.h"

class YNamedImage;

/// The editor factory of the product: an editor window over the plug-in's description (a plug-in
/// without one gets none), built from it under the GUI module's window host. Installed for the
/// process by `Install`. GUI thread.
class YPluginEditorWindowFactory : public YPluginEditorFactory
{
public:
    /// A factory whose editors take their images from images (not owned; null: the global table).
    explicit YPluginEditorWindowFactory(YObjectDictionary<YNamedImage>* images = nullptr) noexcept : m_images(images) {}

    /// Registers the product's images (once per process), then makes the window and builds it.
    std::unique_ptr<YPluginEditor> CreateEditor(YAudioPlugin& plugin) override;
    /// The GUI start of the plug-in's module (`YWindowsModule::InitializeGUI`) with settings as
    /// the default style settings; nothing for a module of another kind.
    void InitializeGUI(YAudioPlugin& plugin, YXMLNode& settings) override;

    /// Installs the process's one factory of this kind, the textured style's configuration window
    /// and the editor's description elements (idempotent).
    static void Install() noexcept;

private:
    YObjectDictionary<YNamedImage>* m_images;
};
