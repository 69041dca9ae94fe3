/*
 * Ties a control to a plug-in parameter in both directions by way of event listeners. BindControl
 * hands the binding to the control's attachment table and only then connects it. From there a
 * control change goes to the parameter's ApplyChange, left presses and releases go through Touch
 * to its touch event, and the parameter's GUI update makes the control actualise itself. The state
 * that changes is m_pressed, which pairs a gesture's begin with its end.
 */
#include "gui/controls/YParameterBinding.h"

#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlEventArgs.h"
#include "parameters/base/YParameter.h"

#include <memory>

bool YParameterBinding::BindControl(YParameter& parameter, YControl& control)
{
    auto& places = control.Attachments();
    // The table destroys what it cannot place; look first, so that a full table keeps its
    // places and the control's old binding.
    if (places.Find(kTag, kHomePlace) < 0 && places.Find(-1, kHomePlace) < 0)
        return false;
    auto binding = std::make_unique<YParameterBinding>(parameter, control);
    // Taken before the move, which leaves the unique_ptr empty.
    YParameterBinding& made = *binding;
    places.SetOwned(kTag, kHomePlace, std::move(binding));
    made.Connect();
    return true;
}

YParameter* YParameterBinding::FindParameter(const YControl& control) noexcept
{
    auto* binding = dynamic_cast<YParameterBinding*>(control.Attachments().GetObject(kTag, kHomePlace));
    return binding != nullptr ? &binding->m_parameter : nullptr;
}

YParameterBinding::~YParameterBinding()
{
    // The control is going: the gesture names no target.
    if (m_pressed)
        Touch(YParameterGesture::kEnd, nullptr);
}

void YParameterBinding::Connect()
{
    // Read once: a flag that changes after the binding is made adds or removes no listener.
    const uint8_t flags = m_parameter.GetFlags3();
    if ((flags & YParameter::kApplyControlChanges) != 0)
        m_control.GetEvent(YControl::kChange).AddListener(this, &YParameterBinding::OnControlChange);
    if ((flags & YParameter::kForwardControlMouse) != 0)
        m_control.GetEvent(YControl::kInputHook).AddListener(this, &YParameterBinding::OnControlInput);
    m_parameter.GuiUpdateEvent().AddListener(this, &YParameterBinding::OnParameterShown);
}

void YParameterBinding::OnControlChange(YControlEventArgs&)
{
    m_parameter.ApplyChange(true, false, true);
}

void YParameterBinding::OnControlInput(YControlEventArgs& args)
{
    if (args.event == nullptr)
        return;
    // Being enabled counts for the press only, so a control disabled while held still closes its
    // gesture on release.
    if (args.code == YControlEvent::kLeftDown && !m_pressed && m_control.IsEnabled())
    {
        m_pressed = true;
        Touch(YParameterGesture::kBegin, &m_control);
    }
    else if (args.code == YControlEvent::kLeftUp && m_pressed)
    {
        m_pressed = false;
        Touch(YParameterGesture::kEnd, &m_control);
    }
}

void YParameterBinding::OnParameterShown(YParameterEventArgs&)
{
    m_control.Actualise();
}

void YParameterBinding::Touch(int32_t kind, YControl* target)
{
    YParameterTouchArgs args;
    args.parameter = &m_parameter;
    args.gesture.target = target;
    args.gesture.kind = kind;
    m_parameter.TouchEvent().ExecuteImmediately(args);
}
