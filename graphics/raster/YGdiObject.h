#pragma once

#include <cstdint>

/// The base of the wrappers of GDI handles (`YDeviceContext`, `YGdiBitmap`): a wrapper holds a
/// reference-counted record of its handle, so wrappers may share one handle, and the last release
/// destroys the handle through `DeleteHandle` when the record owns it. GUI thread.
class YGdiObject
{
public:
    YGdiObject() noexcept = default;
    virtual ~YGdiObject();

protected:
    /// Destroys the wrapped handle; never throws (destructors call it).
    virtual void DeleteHandle() noexcept = 0;
};
