#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"

/// One kind of file offered to the user ("Audio files"): a name and the extensions that belong to
/// it, without dots, sorted ignoring case and accents so that look-ups bisect. A type without
/// extensions stands for every file.
class YFileType
{
public:
    /// The name is copied; a non-empty extension list is split at ';' and sorted ignoring case and
    /// accents ("wav;AIFF" gives AIFF, wav). An empty list gives a type without extensions.
    YFileType(const YString& name, const YString& extensions);

    /// The name shown for the type.
    const YString& GetName() const noexcept { return m_name; }
    /// The sorted extensions.
    const YStringArray& GetExtensions() const noexcept { return m_extensions; }

    /// True when the type has no extensions, or holds the extension (no dot) ignoring case and
    /// accents.
    bool AcceptsExtension(YStringRef extension) const noexcept;

private:
    YString m_name;
    YStringArray m_extensions;
};
