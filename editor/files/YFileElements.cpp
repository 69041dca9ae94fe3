#include "editor/files/YFileElements.h"

#include "editor/files/YDirectoryTree.h"
#include "editor/files/YFileListBox.h"
#include "editor/files/YFileSelector.h"
#include "gui/description/YGuiControlElements.h"
#include "gui/description/YGuiTypeRegistry.h"

namespace
{

YControl* MakeDirectoryTree(YControl& parent)
{
    return new YDirectoryTree(&parent, YString(), YString(), true);
}

YControl* MakeFileListBox(YControl& parent)
{
    return new YFileListBox(&parent, YString(), false, true);
}

YControl* MakeFileSelector(YControl& parent)
{
    return new YFileSelector(&parent, YString(), YString(), nullptr, YFileSelector::kWindowFlags);
}

} // namespace

void RegisterFileElements(YGuiTypeRegistry& registry)
{
    struct Element
    {
        const char* tag;
        YControl* (*make)(YControl&);
    };
    for (const Element& element : {Element{"directorytree", &MakeDirectoryTree}, Element{"filelistbox", &MakeFileListBox},
                                  Element{"fileselector", &MakeFileSelector}})
        if (registry.FindElement(YString::FromLiteral(element.tag)) == nullptr)
            registry.RegisterElement(new YGuiControlElementFactory(element.tag, element.make));
}
