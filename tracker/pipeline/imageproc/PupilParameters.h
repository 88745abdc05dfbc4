// The pupil finder's parameters: physical sizes in millimetres (turned into pixels with the
// image's densities) and the limits of its fuzzy score. One set serves the whole process; tests
// change single values to reach the finder's limits.
#pragma once

namespace vistrel {

struct PupilParameters {
  double longestChordMm = 12.0;     // longest dark run that is a chord; also the stretch of starts
  double shortestChordMm = 1.0;     // shortest chord; also the edge window beside an edge
  double trimGapMm = 3.0;           // largest line distance between neighbouring chords of a pupil
  double contrastRatio = 1.7;       // brightest before an edge / darkest after it
  double tableStepMm = 0.1;         // spacing of the symmetry-line tables (at least 1 pixel)
  double maxTiltDeg = 30.0;         // the symmetry line leans by up to +-tan(30 deg) / 2 a line
  double radiusStepMm = 0.3;        // radius table step; the fit's annulus is half of it each side
  double leastChordLengthMm = 0.5;  // fewest chords of a candidate: these pixels / line step
  double greyLevelLow = 20.0;       // the eight grey levels of the threshold rotation
  double greyLevelHigh = 80.0;
  double centreDistanceMm = 0.7;  // largest distance between the two scans' centres
  double gapLimit = 0.5;          // largest line gap between fitted points, share of diameter
  double sizeDifferenceMm = 0.5;  // largest difference between the two scans' radii
  double radiusMinMm = 0.5;       // radius range of a pupil
  double radiusMaxMm = 4.0;
  double coverageMin = 0.25;      // the square of the least chord length
  double membershipWeight = 1.0;  // weight of each of the five score memberships
  double scoreThreshold = 0.1;    // candidates scoring at or below it are dropped
  int lineStep = 1;               // lines between neighbouring scanned lines
  double glintThreshold = 175.0;  // grey level above which a pixel belongs to a glint
};

}  // namespace vistrel
