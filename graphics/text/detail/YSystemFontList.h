#pragma once

#include "foundation/containers/YOwnedArray.h"
#include "graphics/text/YFontFileInfo.h"

namespace detail
{
/// The process-wide system font list and its scanned flag. No lock: scans and look-ups run on one
/// thread at a time (fonts are selected by the GUI thread).
struct YSystemFontList
{
    /// The entries, sorted by face name (case and accents ignored), upright before italic, regular
    /// before bold, after every scan.
    YOwnedArray<YFontFileInfo> entries;
    bool scanned = false;

    /// The one list of the process; its entries are deleted when the process ends.
    static YSystemFontList& Get();
    /// Deletes the entries and clears the scanned flag, so that the next look-up scans again.
    static void Forget() noexcept;
};
} // namespace detail
