#pragma once

class YPluginEditorWindow;

/// Fills the editor window from the GUI part of the plug-in's description: the GUI variant that
/// the global configuration's "GUI" names ("GUI0", "GUI1" ... below the root, else the root
/// itself), its background image series and sizing attributes, and one control per "control"
/// element, bound to its macro control or command and placed on the background at "pos" with
/// its own size or "size". The first build also gives the window its first size: the stored
/// editor size when there is one, else the background's natural size.
///
/// Errors end the build with a `YException` (code 0); an error of a control element is wrapped
/// as "Error loading control {0} of type {1}.\n\nError: {2}" (its target, its type, the message);
/// the controls made before it stay. A build asked for while one runs does nothing. GUI thread.
class YEditorGuiBuilder
{
public:
    static void Build(YPluginEditorWindow& window);
};
