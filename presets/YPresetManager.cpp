#include "presets/YPresetManager.h"

void YPresetManager::Store(const YStoreContext&) {}

void YPresetManager::UpdateAttached() {}

void YPresetManager::UpdatePresetDisplay() {}
