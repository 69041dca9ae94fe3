/*
 * Gives the buttons their caption base and runs its two events synchronously, so listeners have
 * returned before OnResetState or Notify does.
 */
#include "gui/standard/YButtonBase.h"

YButtonBase::YButtonBase(YControl* parent, const YString& id) : YStatic(parent, id, YSharedCaption::Make()) {}

YButtonBase::~YButtonBase() = default;

void YButtonBase::OnResetState()
{
    YControlEventArgs args;
    args.control = this;
    m_resetEvent.ExecuteImmediately(args);
}

void YButtonBase::Notify(int32_t value)
{
    YControlEventArgs args;
    args.control = this;
    args.code = value;
    m_notifyEvent.ExecuteImmediately(args);
}
