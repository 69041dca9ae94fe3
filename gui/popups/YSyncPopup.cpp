#include "gui/popups/YSyncPopup.h"

YSyncPopup::YSyncPopup(YControl& target) : YControl(&target, YString::FromLiteral("Sync")), m_target(target) {}
