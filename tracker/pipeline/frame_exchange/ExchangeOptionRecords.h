// The option records and the options-changed flag as the exchange library keeps them in the
// shared block: the SharedOptionRecords the tracker's option exchange works with. Linking it
// maps the shared block (the library builds it when it is loaded).
#pragma once

#include "OptionExchange.h"

namespace vistrel {

class ExchangeOptionRecords : public SharedOptionRecords {
 public:
  bool TakeChangedFlag() override;
  bool SetChangedFlag() override;
  bool Get(ClickingOptions& record) override;
  bool Get(CalibrationOptions& record) override;
  bool Get(ProcessingOptions& record) override;
  bool Get(CameraOptions& record) override;
  bool Get(ToolbarOptions& record) override;
  bool Set(const ClickingOptions& record) override;
  bool Set(const CalibrationOptions& record) override;
  bool Set(const ProcessingOptions& record) override;
  bool Set(const CameraOptions& record) override;
  bool Set(const ToolbarOptions& record) override;
};

}  // namespace vistrel
