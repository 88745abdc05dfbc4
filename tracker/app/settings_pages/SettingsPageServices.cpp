// The makers that give the settings sheet its calibration, camera, processing and labs pages.
#include "SettingsPageServices.h"

#include "SettingsPage_Calibration.h"
#include "SettingsPage_Camera.h"
#include "SettingsPage_MorvaneLabs.h"
#include "SettingsPage_Processing.h"
#include "SettingsPage_Sumix_Camera.h"

namespace vistrel {
namespace {

// Each maker captures the services by reference, not by value, and builds a fresh Page over
// whichever sheet it is handed. The services must therefore outlive every page any maker builds.
template <typename Page>
SettingsPageMakers::Maker MakerOf(SettingsPageServices& services) {
  return [&services](Settings& sheet) -> std::unique_ptr<SettingsPageTemplate> {
    return std::make_unique<Page>(sheet, services);
  };
}

}  // namespace

// Five page kinds are wired here. The Sumix camera page and the generic camera page get separate
// makers over the same services.
SettingsPageMakers MakeSettingsPageMakers(SettingsPageServices& services) {
  SettingsPageMakers makers;
  makers.calibration = MakerOf<SettingsPage_Calibration>(services);
  makers.labs = MakerOf<SettingsPage_MorvaneLabs>(services);
  makers.sumixCamera = MakerOf<SettingsPage_Sumix_Camera>(services);
  makers.camera = MakerOf<SettingsPage_Camera>(services);
  makers.processing = MakerOf<SettingsPage_Processing>(services);
  return makers;
}

}  // namespace vistrel
