#pragma once

class YGuiTypeRegistry;

/// The description elements whose controls the editor builds: "grapheditor" (an envelope editor
/// whose envelope rises straight from 0 to 1, captioned "0" in the small caption type),
/// "signalgeneratoreditor" (an editor with a generator of its own) and the file elements
/// ("directorytree", "filelistbox", "fileselector"). Each is registered once.
void RegisterEditorElements(YGuiTypeRegistry& registry);

/// Every GUI-description registry of the process holds the editor's elements: the one built
/// already, and the one built on first use from now on. GUI thread.
void InstallEditorElements() noexcept;
