#include "editor/files/YFileElements.h"

#include "editor/files/YDirectoryTree.h"
#include "gui/description/YGuiControlElements.h"
#include "gui/description/YGuiTypeRegistry.h"

namespace
{

YControl* MakeDirectoryTree(YControl& parent)
{
    return new YDirectoryTree(&parent, YString(), YString(), true);
}

} // namespace

void RegisterFileElements(YGuiTypeRegistry& registry)
{
    const YString tag = YString::FromLiteral("directorytree");
    if (registry.FindElement(tag) == nullptr)
        registry.RegisterElement(new YGuiControlElementFactory("directorytree", &MakeDirectoryTree));
}
