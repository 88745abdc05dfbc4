// A tiny library for the library-loading tests: built as libMorvaneTestPlugin.so beside the test
// program and as libMorvaneNeighbourPlugin.so beside the test loader library only.
extern "C" __attribute__((visibility("default"))) int morvaneTestPluginAnswer() { return 42; }
