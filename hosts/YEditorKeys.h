#pragma once

#include <cstdint>

class YPluginEditor;

/// The key translation of the VST2 and VST3 editors (both number their virtual keys alike): the
/// host's key, as a character or a virtual key, becomes the editor window's character event
/// (kind 15, on key down only, for printable characters: with Shift a to z become capitals and the
/// digits the signs of ")!@#$%^&*(", without it capitals become small letters) and its key event
/// (kind 13 down, 14 up: the key code of the virtual key, of the return and backspace characters,
/// of a letter as its capital or of a digit). The events carry the window's modifier bits and
/// mouse position. True when the window used either event; virtual keys without a key code, and
/// failures, answer false. GUI thread.
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, YPluginEditor* window, bool down);

/// The key code of a VST virtual key (1 back to 23 help), or 0 for a key without one.
int32_t VSTVirtualKeyCode(int32_t virtualKey) noexcept;
