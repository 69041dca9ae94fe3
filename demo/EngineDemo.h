#pragma once

/// Runs a small plug-in through the host interface and prints what the block engine did with it.
void RunEngineDemo();
