// The run-only switches of the option -s.
#include "StartDisabledSwitches.h"

namespace vistrel {
namespace {

// The six values the option switches off, with their run-only values.
template <class Visit>
void ForEachSwitch(ProcessingOptions& block, const ProcessingOptions& saved, Visit visit) {
  // Each call passes the block's value, the user's remembered value and the run-only value. A
  // switch added here is covered by both Apply and ForSaving.
  visit(block.Processing_EnableCapture, saved.Processing_EnableCapture, false);
  visit(block.Processing_EnableProcessing, saved.Processing_EnableProcessing, false);
  visit(block.Processing_EnableDisplay, saved.Processing_EnableDisplay, false);
  visit(block.Processing_EnableCursorMovement, saved.Processing_EnableCursorMovement, false);
  visit(block.Processing_EnableClicking, saved.Processing_EnableClicking, false);
  visit(block.Processing_ProcessPriority, saved.Processing_ProcessPriority, 0);
}

}  // namespace

// The whole processing record is copied before anything is switched off. A second call would
// remember the switched-off values as the user's.
void StartDisabledSwitches::Apply(LiveOptions& block) {
  saved_ = block.processing;
  applied_ = true;
  ForEachSwitch(block.processing, saved_,
                [](auto& value, const auto&, auto runValue) { value = runValue; });
}

// A switch still equal to its run value counts as untouched and gets the saved value back. For
// example, a priority still 0 is saved as the user's 2, while display turned on during the run is
// saved as on.
LiveOptions StartDisabledSwitches::ForSaving(const LiveOptions& block) const {
  LiveOptions toSave = block;
  if (!applied_) return toSave;
  ForEachSwitch(toSave.processing, saved_, [](auto& value, const auto& saved, auto runValue) {
    if (value == runValue) value = saved;
  });
  return toSave;
}

}  // namespace vistrel
