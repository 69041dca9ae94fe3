#pragma once

#include "foundation/text/YString.h"

class YAudioPlugin;
class YModule;

/// The part of instance creation that every host entry shares, for the duration of one entry
/// call: the product's start-up (once per process, before the first module exists), a reference
/// on the module of the product name (created on first use) held until the entry returns, so a
/// failure anywhere lets an unused module go, and the product plug-in made for the entry (the
/// adapter's attachment takes the plug-in's own module reference). Main thread.
class YHostEntry
{
public:
    YHostEntry(const YString& name, const YString& category);
    ~YHostEntry();
    YHostEntry(const YHostEntry&) = delete;
    YHostEntry& operator=(const YHostEntry&) = delete;

    /// `CreatePlugin` with the module, the name and the category; failures reach the caller.
    YAudioPlugin* CreateProductPlugin();

private:
    YString m_name;
    YString m_category;
    YModule* m_module = nullptr;
};
