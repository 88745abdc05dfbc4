// Preloaded into Vistrel by a test: an exchange library that reports another interface version.
extern "C" __attribute__((visibility("default"))) double GetSDKVersion() { return 5.61; }
