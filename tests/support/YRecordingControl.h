#pragma once

#include "parameters/values/YBoundControl.h"

#include <string>
#include <vector>

/// A control of the tests bound to an object of the audio side: it keeps what it is told and
/// counts its repaints and notices, which it also logs as "<name>:repaint" and "<name>:notify"
/// when given a log. Base is `YBoundControl` or an interface derived from it.
template <class Base> class YRecordingControlOf : public Base
{
public:
    explicit YRecordingControlOf(std::string name = "control", std::vector<std::string>* log = nullptr)
        : m_name(std::move(name)), m_log(log)
    {
    }

    void SetEnabled(bool on) override { enabled = on; }
    void SetVisible(bool on) override { visible = on; }
    void SetChecked(bool on) override { checked = on; }
    void Repaint() override
    {
        ++repaints;
        Log(":repaint");
    }
    void OnNotify() override
    {
        ++notices;
        Log(":notify");
    }
    bool IsVisible() const noexcept override { return visible; }
    int32_t GetWidth() const noexcept override { return width; }
    int32_t GetHeight() const noexcept override { return height; }

    bool enabled = true;
    bool visible = true;
    bool checked = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t repaints = 0;
    int32_t notices = 0;

private:
    void Log(const char* what)
    {
        if (m_log != nullptr)
            m_log->push_back(m_name + what);
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

using YRecordingControl = YRecordingControlOf<YBoundControl>;
