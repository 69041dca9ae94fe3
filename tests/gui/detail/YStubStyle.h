/*
 * Gives the base style's virtual operations empty bodies, so that tests can create a style and
 * exercise what the base class does itself. Nothing is drawn or measured: sizes and hit results
 * are 0, and paint operations that return a bool say true.
 */
#pragma once

#include "gui/styles/YBaseStyle.h"

/// A base style whose element operations answer nothing: what tests of the base style's own
/// reading and answers need to make an object of it.
class YStubStyle : public YBaseStyle
{
public:
    void GetStyleInfo(YStyleInfo&) override {}
    int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }
    // Unlike the rectangle queries below, which leave the caller's rectangle as it was, this one
    // overwrites its output with a default point.
    void GetControlBorder(YPoint& out, int32_t, int32_t) override { out = YPoint{}; }
    bool PaintControl(YControl*, YDrawer&, uint8_t) override { return true; }
    double GetTrackerValueAt(const YControl*, YPoint) override { return 0; }
    void GetTrackerValueButtonRect(YRect&, const YControl*) override {}
    void GetVTrackerValueButtonRect(YRect&, const YControl*) override {}
    int32_t HandleScrollBarArrows(YControl*, YControlEvent&) override { return 0; }
    int32_t GetScrollBarCursor(const YControl*, YPoint) override { return 0; }
    void PaintCheckMark(YDrawer&, const YControl*, const YRect&, uint8_t) override {}
    void PaintListItem(YDrawer&, YControl*, const YRect&, uint8_t, bool) override {}
    void PaintTreeExpander(YDrawer&, YControl*, const YRect&, YPoint, bool) override {}
    void PaintTreeLine(YDrawer&, YControl*, YPoint, YPoint) override {}
    void PaintTab(YDrawer&, YControl*, const YRect&, bool) override {}
    void PaintMenuBarItem(YDrawer&, YControl*, const YRect&, bool, bool) override {}
    bool PaintSplitter(YDrawer&, YControl*, const YRect&, int32_t, bool) override { return true; }
};
