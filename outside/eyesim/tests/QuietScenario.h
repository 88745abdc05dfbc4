// The scenario of the simulated cameras' tests (FlyCapture, Sumix): a still, noise-free scene,
// so frames grabbed at different times are identical.
#pragma once

inline constexpr const char* kQuietScenario =
    "noise 0\njitter 0\npupil 2.5 0\nscreen 1280 1024 285 215\nfixate 50% 40% 1000\n";
