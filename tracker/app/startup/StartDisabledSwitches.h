// The command-line option -s: capture, processing, display, cursor movement and clicking
// switched off and the process priority at 0, for this run only. The user's saved values stay
// what they were: a save writes a switch the user has not touched since start with its saved
// value; one the user changed during the run is saved as changed.
#pragma once

#include "LiveOptions.h"

namespace vistrel {

class StartDisabledSwitches {
 public:
  // Switches the block's values off and remembers the user's values.
  void Apply(LiveOptions& block);
  bool applied() const { return applied_; }

  // The block as a save should write it (the block itself unless Apply ran).
  LiveOptions ForSaving(const LiveOptions& block) const;

 private:
  bool applied_ = false;
  ProcessingOptions saved_{};
};

}  // namespace vistrel
