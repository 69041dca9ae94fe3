/*
 * Turns what the X server reports into the monitor list the headless windows use. Read fetches the
 * work area once, then passes each RandR monitor through Setting, which clips that area to it,
 * with a DPI that MonitorDpi derives from the monitors' densities. When that yields no entry, the
 * root window becomes a single primary monitor at the user's DPI.
 */
#include "platform/ui/YX11Monitors.h"

#include "platform/ui/YX11Library.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cmath>

namespace
{
using W = YHeadlessWindows;

/// The window manager's work area of the current desktop on the root window, or an empty
/// rectangle without one.
W::RECT WorkArea(const YX11Library& x, Display* display, Window root)
{
    // Leaves out untouched when the property is missing or is not 32-bit cardinals, so the caller
    // sees an empty vector.
    const auto cardinals = [&](const char* name, long count, std::vector<long>& out) {
        const Atom property = x.InternAtom(display, name, True);
        if (property == None)
            return;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (x.GetWindowProperty(display, root, property, 0, count, False, XA_CARDINAL, &type, &format, &items, &after,
                                &data) == Success &&
            data != nullptr && type == XA_CARDINAL && format == 32)
        {
            // Xlib hands 32-bit items as longs.
            const long* values = reinterpret_cast<const long*>(data);
            out.assign(values, values + items);
        }
        if (data != nullptr)
            x.Free(data);
    };
    std::vector<long> desktop, areas;
    cardinals("_NET_CURRENT_DESKTOP", 1, desktop);
    // Four numbers (x, y, width, height) per desktop.
    cardinals("_NET_WORKAREA", 4 * 64, areas);
    // Without a current desktop the first one's area is used. Desktop 1 needs eight numbers and
    // starts at areas[4].
    const std::size_t index = desktop.empty() ? 0 : static_cast<std::size_t>(std::max(desktop[0], 0L));
    if (areas.size() < 4 * (index + 1))
        return {};
    const long* a = &areas[4 * index];
    return {static_cast<int32_t>(a[0]), static_cast<int32_t>(a[1]), static_cast<int32_t>(a[0] + a[2]),
            static_cast<int32_t>(a[1] + a[3])};
}

W::MonitorSetting Setting(int32_t x, int32_t y, int32_t width, int32_t height, const W::RECT& area, uint32_t dpi,
                          bool primary)
{
    W::MonitorSetting s;
    s.rect = {x, y, x + width, y + height};
    const W::RECT work{std::max(s.rect.left, area.left), std::max(s.rect.top, area.top),
                       std::min(s.rect.right, area.right), std::min(s.rect.bottom, area.bottom)};
    // An empty area fails this test: for a monitor from 1920 to 3840 the cut runs from 1920 to 0,
    // so the whole monitor is taken.
    s.work = work.left < work.right && work.top < work.bottom ? work : s.rect;
    s.dpi = dpi;
    s.primary = primary;
    return s;
}
} // namespace

std::vector<W::MonitorSetting> YX11Monitors::Read(Display* display, Window root, bool withRandr, uint32_t userDpi)
{
    std::vector<W::MonitorSetting> out;
    const YX11Library* x = YX11Library::Get();
    if (x == nullptr || display == nullptr)
        return out;
    const W::RECT area = WorkArea(*x, display, root);
    const YX11RandrLibrary* randr = withRandr ? YX11RandrLibrary::Get() : nullptr;
    int count = 0;
    XRRMonitorInfo* monitors = randr != nullptr ? randr->GetMonitors(display, root, True, &count) : nullptr;
    if (monitors != nullptr)
    {
        // The main monitor must be known before any DPI is worked out, hence two loops. With a
        // count of 0 it stays null and is not read.
        const XRRMonitorInfo* main = count > 0 ? &monitors[0] : nullptr;
        for (int i = 0; i < count; ++i)
            if (monitors[i].primary)
                main = &monitors[i];
        for (int i = 0; i < count; ++i)
        {
            const XRRMonitorInfo& m = monitors[i];
            out.push_back(Setting(m.x, m.y, m.width, m.height, area, MonitorDpi(m, *main, userDpi), &m == main));
        }
        randr->FreeMonitors(monitors);
    }
    XWindowAttributes screen{};
    if (out.empty() && x->GetWindowAttributes(display, root, &screen) != 0)
        out.push_back(Setting(0, 0, screen.width, screen.height, area, userDpi, true));
    return out;
}

uint32_t YX11Monitors::MonitorDpi(const XRRMonitorInfo& at, const XRRMonitorInfo& main, uint32_t userDpi)
{
    // Compared by address, so both must refer to elements of the same array, as in Read.
    if (&at == &main)
        return userDpi;
    const uint32_t here = Density(at), base = Density(main);
    if (here == 0 || base == 0)
        return userDpi;
    // With a user DPI of 96, a 192 monitor beside a 96 main one gets 192. With 120, a 96 one
    // beside 144 works out at 80 and is raised to 96.
    return static_cast<uint32_t>(std::clamp<long>(std::lround(static_cast<double>(userDpi) * here / base),
                                                  std::min<long>(userDpi, 96), 960));
}

uint32_t YX11Monitors::Density(const XRRMonitorInfo& m)
{
    if (m.mwidth <= 0 || m.width <= 0)
        return 0;
    // 1920 pixels over 527 mm are about 92.5 dots per inch, or 3.86 steps, which rounds to 4 and
    // gives 96.
    return static_cast<uint32_t>(std::lround(25.4 * m.width / m.mwidth / 24.0)) * 24u;
}
