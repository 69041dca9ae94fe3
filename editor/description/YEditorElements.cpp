/*
 * Adds the editor's own controls to the registry that maps description tags to control factories.
 * InstallEditorElements covers registries built later through the factory hook and the shared one
 * that may exist already; both ways end in RegisterEditorElements, which skips tags it finds
 * registered.
 */
#include "editor/description/YEditorElements.h"

#include "editor/files/YFileElements.h"
#include "editor/generators/YSignalGeneratorEditor.h"
#include "editor/graphs/YEnvelopeEditor.h"
#include "foundation/core/YCatchAll.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/description/YGuiControlElements.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/module/YGUIResources.h"

#include <memory>

namespace
{

YControl* MakeGraphEditor(YControl& parent)
{
    YString caption;
    caption.FromInteger(0, 10, 0, u' ');
    auto* const editor = new YEnvelopeEditor(&parent, YString(), nullptr, caption, 0, 0);
    editor->SetEnabled(true);
    if (YEnvelope* const envelope = editor->GetGraph().GetEnvelope())
        envelope->Reset(0.0, 1.0);
    return editor;
}

YControl* MakeSignalGeneratorEditor(YControl& parent)
{
    return new YSignalGeneratorEditor(&parent, YString());
}

void* BuildEditorRegistry()
{
    // Held by a unique_ptr until the elements are in, so an exception on the way frees the
    // registry instead of leaking it.
    std::unique_ptr<YGuiTypeRegistry> registry(static_cast<YGuiTypeRegistry*>(YGuiTypeRegistry::BuildShared()));
    RegisterEditorElements(*registry);
    return registry.release();
}

} // namespace

void RegisterEditorElements(YGuiTypeRegistry& registry)
{
    struct Element
    {
        const char* tag;
        YControl* (*make)(YControl&);
    };
    for (const Element& element : {Element{"grapheditor", &MakeGraphEditor},
                                  Element{"signalgeneratoreditor", &MakeSignalGeneratorEditor}})
        if (registry.FindElement(YString::FromLiteral(element.tag)) == nullptr)
            registry.RegisterElement(new YGuiControlElementFactory(element.tag, element.make));
    RegisterFileElements(registry);
}

void InstallEditorElements() noexcept
{
    YGUIResources::SetTypeRegistryFactory(&BuildEditorRegistry, &YGuiTypeRegistry::DestroyShared);
    // The function is noexcept, so an exception from registering must be caught here; escaping, it
    // would end the process.
    if (YGuiTypeRegistry* const shared = YGuiTypeRegistry::GetShared())
        YCatchAll::Run("InstallEditorElements", [shared] { RegisterEditorElements(*shared); });
}
