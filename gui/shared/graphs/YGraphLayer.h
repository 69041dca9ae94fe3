#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"
#include "graphics/raster/YPoint.h"
#include "presets/YPresetable.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>

class YControl;
class YDrawer;
class YGraphLayerOwner;
class YSharedCaption;
class YXMLNode;
struct YControlEvent;

/// What a layer tells about itself for its editor's help text: its name, what it is, and one
/// entry per way of using it. A layer that leaves the name empty adds nothing.
struct YGraphLayerHelp
{
    YString name;
    YString description;
    YStringArray items;
};

/// One layer of a graph editor's plot area (graph elements, traces, curves, cursors): its owner,
/// a name that is its preset caption, a palette colour or an own colour with an opacity, and the
/// flags its owner reads when it paints and maps. The owner lists its layers without owning them;
/// a destroyed layer takes itself out of its owner's list.
class YGraphLayer : public YPresetable, public YEventListener
{
public:
    /// Flag bits. kDefault is read only by the owner.
    static constexpr uint8_t kDefault = 0x01, kVisible = 0x02, kProxyControl = 0x04, kSecondPass = 0x08,
                             kNameTag = 0x10, kFollowXZoom = 0x20, kFollowYZoom = 0x40;
    static constexpr uint8_t kInitialFlags = 0x73;

    YGraphLayer() = default;
    YGraphLayer(const YGraphLayer&) = delete;
    YGraphLayer& operator=(const YGraphLayer&) = delete;
    /// Leaves the owner's list (its proxy control deleted, the list's storage shrunk to the count),
    /// deletes an owned attached object, then disconnects from every event. Never throws.
    ~YGraphLayer() override;

    int32_t GetPresetKind() const override { return 0; }
    /// The layer's name.
    YString GetPresetCaption() const override { return m_name; }
    /// Loads nothing.
    bool LoadPreset(YXMLNode&) override { return false; }

    /// The layer's colour: the own colour's blue, green and red with alpha ((A x opacity + 1) x S
    /// alpha) >> 8 when its alpha A is not 0, else the palette colour S with alpha S alpha x opacity
    /// (each held to 0..255, truncated); an alpha below 2 becomes 1, so a layer is never invisible.
    virtual void GetColor(YColor& out, YDrawer& drawer) const;
    /// The view range an owner adopts from its first layer: 0..1 on both axes.
    virtual void GetDefaultRange(double& xMin, double& xMax, double& yMin, double& yMax) const;
    virtual void Paint(YGraphLayerOwner& owner, YDrawer& drawer);
    /// An empty caption: no hint.
    virtual void GetHintCaption(YSharedCaption& out) const;
    /// 0: not handled.
    virtual int32_t OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event);
    /// The cursor kind at a point of the owner (-1: no cursor of its own).
    virtual int32_t GetCursor(YGraphLayerOwner& owner, YPoint point) const;
    /// Recomputes the layer's mapping from its owner's zoom; the owner calls it whenever its view
    /// or its plot rectangle changed.
    virtual void UpdateMapping(YGraphLayerOwner& owner);
    /// The smallest plot the layer needs: 0 by 0.
    virtual void GetMinimalSize(YGraphLayerOwner& owner, int32_t& width, int32_t& height) const;
    /// Leaves help empty.
    virtual void GetHelpInfo(YGraphLayerHelp& help) const;
    /// The owner's state was reset; nothing.
    virtual void ResetState(YGraphLayerOwner& owner);
    /// Writes the layer's state into its own element of the owner's window state; true when
    /// anything was written. Stores nothing.
    virtual bool StoreState(YXMLNode& node);
    /// Reads what `StoreState` wrote; nothing.
    virtual void LoadState(YXMLNode& node);

    YGraphLayerOwner* GetOwner() const noexcept { return m_owner; }
    YControl* GetProxyControl() const noexcept { return m_proxyControl.get(); }
    /// The control that stands for the layer (flag kProxyControl), owned by the layer.
    void SetProxyControl(std::unique_ptr<YControl> control) noexcept;
    int32_t GetColorIndex() const noexcept { return m_colorIndex; }
    void SetColorIndex(int32_t index) noexcept { m_colorIndex = index; }
    YColor GetOwnColor() const noexcept { return m_ownColor; }
    void SetOwnColor(YColor colour) noexcept { m_ownColor = colour; }
    float GetOpacity() const noexcept { return m_opacity; }
    void SetOpacity(float opacity) noexcept { m_opacity = opacity; }
    const YString& GetName() const noexcept { return m_name; }
    void SetName(const YString& name) { m_name = name; }
    uint8_t GetFlags() const noexcept { return m_flags; }
    bool HasFlag(uint8_t flag) const noexcept { return (m_flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on) noexcept { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    /// An object that goes with the layer, deleted with it when owned.
    void SetAttachedObject(std::unique_ptr<YEventListener> object) noexcept { m_attached = std::move(object); }
    YEventListener* GetAttachedObject() const noexcept { return m_attached.get(); }

private:
    friend class YGraphLayerOwner;

    std::unique_ptr<YControl> m_proxyControl;
    YGraphLayerOwner* m_owner = nullptr;
    int32_t m_colorIndex = 1;
    YColor m_ownColor{0x00FFFFFFu};
    float m_opacity = 1.0f;
    YString m_name;
    std::unique_ptr<YEventListener> m_attached;
    uint8_t m_flags = kInitialFlags;
};
