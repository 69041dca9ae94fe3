#pragma once

class YGuiTypeRegistry;

/// Registers the file-selection elements of GUI descriptions that the editor layer builds:
/// "directorytree", a folder tree of the whole machine with folder settings read, configured by the
/// item-list attributes and "showroot". A tag already registered is left as it is.
void RegisterFileElements(YGuiTypeRegistry& registry);
