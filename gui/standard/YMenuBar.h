#pragma once

#include "foundation/containers/YOwnedArray.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YMenu;

/// The argument of a menu bar's choice: the popup (null for an entry without one) and what was
/// chosen, the entry or the popup's row.
struct YMenuBarEventArgs : YEventArgs
{
    YControl* bar = nullptr;
    YMenu* popup = nullptr;
    const void* chosen = nullptr;
};

/// One entry of a menu bar: its caption, the popup it opens below itself (may be null), whether
/// it reacts, and its measured size.
class YMenuBarItem : public YEventListener
{
public:
    /// The popup, when given, is told to clear this entry's pointer when it is destroyed.
    YMenuBarItem(const YSharedCaption& caption, YMenu* popup, bool ownsPopup, bool enabled);
    ~YMenuBarItem() override;
    YMenuBarItem(const YMenuBarItem&) = delete;
    YMenuBarItem& operator=(const YMenuBarItem&) = delete;

    YSharedCaption caption;
    YMenu* popup;
    bool ownsPopup;
    bool enabled;
    int32_t width = 0;
    int32_t height = 0;
    /// Posted (sender: the entry, as the chosen thing) when an entry without popup is pressed.
    YEvent<YMenuBarEventArgs> clicked;
};

/// A horizontal bar of captions: an entry acts by itself when pressed or opens its popup menu
/// directly below it. While a popup is open the bar is in open mode: moving to another entry
/// opens that entry's popup instead; choosing a row or cancelling ends it. Left and Right move
/// between the entries, Enter opens the highlighted one. What was chosen is posted through
/// `itemChosen`. GUI thread.
class YMenuBar : public YControl
{
public:
    static constexpr int32_t kTypeMenuBar = 24;
    /// Style metrics of the entries: inner margins and overlap.
    static constexpr int32_t kMetricLeftSize = 15, kMetricRightSize = 16, kMetricOverlapSize = 17;

    YMenuBar(YControl* parent, const YString& id);
    ~YMenuBar() override;

    /// The control attributes, then one entry per "item" child; an item with items of its own
    /// gets a popup built from them.
    void ReadAttributes(YXMLNode& node) override;
    /// The entries side by side, as high as the highest.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void Arrange() override;
    void Paint(YDrawer& drawer) override;
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" over an enabled entry.
    int32_t GetCursor(int32_t x, int32_t y) override;

    /// Appends an entry; the bar owns it.
    YMenuBarItem& AddItem(YMenuBarItem* item);
    int32_t GetItemCount() const noexcept { return m_items.Count(); }
    YMenuBarItem& GetItem(int32_t index) noexcept { return *m_items[index]; }
    /// The entry's span in control coordinates (the client height).
    YRect GetItemRect(int32_t index);
    /// The entry under a point of the control, -1 none.
    int32_t HitTestItem(int32_t x, int32_t y);
    /// Makes an entry the highlighted one (-1 none): the open popup closes, and in open mode the
    /// new entry's popup opens.
    void SetHotItem(int32_t index);
    /// In open mode, opens an enabled entry's popup below it.
    void OpenItemMenu(int32_t index);
    int32_t GetHotIndex() const noexcept { return m_hotIndex; }
    bool IsOpenMode() const noexcept { return m_openMode; }

    YEvent<YMenuBarEventArgs> itemChosen;

private:
    void MeasureItems(int32_t height);
    int32_t Metric(int32_t index);
    void PaintItem(YDrawer& drawer, int32_t index, const YRect& rect, uint8_t state);
    void PaintEntry(YDrawer& drawer, int32_t index, bool hot, uint8_t state);
    /// Posts the choice: the popup (or null) and the chosen thing.
    void PostChosen(YMenu* popup, const void* chosen);

    YOwnedArray<YMenuBarItem> m_items;
    int32_t m_hotIndex = -1;
    bool m_openMode = false;
};
