#pragma once

#include "gui/controls/YAttachmentTable.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>

class YControl;
class YParameter;
struct YControlEventArgs;
struct YParameterEventArgs;

/// The binding of a control to a plug-in parameter, kept (owned) in the control's tagged place
/// "PARA" from home place 2, so that it goes with the control. By the parameter's third flag byte
/// the control's edits are applied to the parameter (the change protocol with host automation
/// and a GUI update) and its left presses and releases become the parameter's gestures; in any
/// case the control reads the value again whenever the parameter's GUI update arrives, which is
/// how a host's change reaches it. The parameter must outlive the controls bound to it (as a
/// plug-in's parameters outlive its editor). GUI thread.
class YParameterBinding : public YAttachedObject, public YEventListener
{
public:
    /// "PARA" read as a little-endian number.
    static constexpr int32_t kTag = 'P' | 'A' << 8 | 'R' << 16 | 'A' << 24;
    static constexpr int32_t kHomePlace = 2;

    /// Binds the control to the parameter. A control bound before keeps its place and loses its
    /// old binding (never two); when all 16 places carry other tags nothing is bound, the places
    /// stay as they are, and the result is false.
    static bool BindControl(YParameter& parameter, YControl& control);
    /// The parameter the control is bound to, or null.
    static YParameter* FindParameter(const YControl& control) noexcept;

    YParameterBinding(YParameter& parameter, YControl& control) noexcept : m_parameter(parameter), m_control(control) {}
    /// Closes a gesture that a press left open.
    ~YParameterBinding() override;

    YParameter& GetParameter() const noexcept { return m_parameter; }

private:
    void Connect();
    /// The control's edit: the parameter's change protocol, reported to the host.
    void OnControlChange(YControlEventArgs& args);
    /// The control's input: a left press opens the parameter's gesture, its release closes it.
    void OnControlInput(YControlEventArgs& args);
    /// The parameter changed (posted to the GUI thread): the control reads it again.
    void OnParameterShown(YParameterEventArgs& args);
    void Touch(int32_t kind, YControl* target);

    YParameter& m_parameter;
    YControl& m_control;
    bool m_pressed = false;
};
