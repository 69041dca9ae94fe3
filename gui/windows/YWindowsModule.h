#pragma once

#include "runtime/module/YModule.h"

class YStyle;

/// The product's module: the framework module together with the window system's part of the
/// start-up. Headless here: it owns no windows yet.
class YWindowsModule : public YModule
{
public:
    /// Runs the module's start-up (see `YModule`).
    YWindowsModule() = default;

    /// Makes the module of a name: the factory that `Install` gives to `YModule`.
    static YModule* Create(const YString& name);

    /// Makes this class the product's module, gives the module its font library start and stop,
    /// the shared framework state its GUI element-type registry and the plug-in core its dialogs
    /// (`YGuiPluginDialogs`). Called once by the product's start-up, before the first host call.
    static void Install() noexcept;

    /// The module's current style, or null before the GUI started.
    YStyle* GetStyle() const noexcept { return m_style; }

private:
    YStyle* m_style = nullptr;
};
