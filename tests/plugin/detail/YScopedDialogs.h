#pragma once

#include "plugin/services/YHeadlessDialogs.h"

/// Headless dialogs installed as the process's plug-in dialogs for the scope of a test: they
/// record every ask and answer through the responder.
class YScopedDialogs : public YHeadlessDialogs
{
public:
    explicit YScopedDialogs(Responder responder = {})
        : YHeadlessDialogs(std::move(responder)), m_previous(Install(this))
    {
    }
    ~YScopedDialogs() override { Install(m_previous); }
    YScopedDialogs(const YScopedDialogs&) = delete;
    YScopedDialogs& operator=(const YScopedDialogs&) = delete;

private:
    YPluginDialogs* m_previous;
};
