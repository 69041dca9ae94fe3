#pragma once

/// A bypass fade at or beyond this counts as settled; in float only 1.0 reaches it.
inline constexpr double kBypassFadeSettled = 0.9999999999;
