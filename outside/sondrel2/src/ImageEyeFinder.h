// Eye finding on a grey image, for the playback device, which has no truth to go by: the pupils
// are the two largest round dark blobs, the glints of each the two brightest small blobs beside
// its pupil. Pupil centres come from the blob with its glint holes filled row by row, glint
// centres from intensity-weighted centroids; all in pixels with pixel centres at integer
// coordinates. The pupil further right in the (unmirrored) image is the user's left eye.
#pragma once

#include "GreyImage.h"
#include "SceneSource.h"

namespace sondrel2 {

// Both eyes as found (inFrame and open false for an eye not found; glintVisible for each glint
// found).
void findEyes(const GreyImage& image, SceneEye (&eyes)[2]);

}  // namespace sondrel2
