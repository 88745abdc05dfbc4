// The front end's common data folder: Morvane/Ravix below the common data root (shared by every
// user; it holds the profile folders and the common calibration file), or below the user's own
// data root when the common one cannot be written. Any thread.
#pragma once

#include <QString>

namespace ravix {

// The folder, created when missing where possible; "/" separators.
QString ravixCommonDataFolder();

// The organisation folder that holds it (Morvane below the same root), as named to the person
// when the folder cannot be created.
QString ravixOrganisationFolder();

}  // namespace ravix
