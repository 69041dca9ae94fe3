#pragma once

#include "gui/description/YGuiElementFactory.h"

class YGuiTypeRegistry;

/// The factory of one control element of GUI descriptions. It constructs the control under the
/// parent with an empty id (the maker applies the element type's own settings), lets the control
/// read the element (`YControl::ReadAttributes` of its class, which creates the element's children
/// under it) and then, when asked to join a layout and the control did not become its parent's
/// client control, hands it to the parent's last layout, which reads its per-control attributes.
/// A parent without layouts keeps it as a plain child. Exceptions of the maker propagate with
/// nothing built; later ones leave the control in place under the parent.
class YGuiControlElementFactory final : public YGuiElementFactory
{
public:
    /// Constructs the element's control as a child of parent, settings of the type applied.
    using MakeControl = YControl* (*)(YControl& parent);

    YGuiControlElementFactory(const char* name, MakeControl make);

    void Create(YControl& parent, YXMLNode& element, bool addToLayout) const override;

private:
    MakeControl m_make;
};

/// Registers, in the language's order, the control elements whose controls this build has:
/// "control", "panel", "display", "editor", "container", "static", "label", "multilinestatic",
/// "button", "checkbox" and "scrollbar" ("display" and "editor" are plain controls of those
/// control types; "container" a bare panel that uses its parent's help).
void RegisterGuiControlElements(YGuiTypeRegistry& registry);
