#pragma once

class YGuiTypeRegistry;

/// The layout elements of GUI descriptions: registers, in the language's order, "grid", "top",
/// "left", "right", "bottom", "corner", "vertical", "horizontal", "overlay" and "occupyborder".
/// Each builds its layout on the parent control (appended to its layout list), lets it read the
/// element's attributes and then creates the element's children on that same parent, each joining
/// the parent's last layout at the moment it is created. The factories create the children
/// through the registry they are registered in.
void RegisterGuiLayoutElements(YGuiTypeRegistry& registry);
