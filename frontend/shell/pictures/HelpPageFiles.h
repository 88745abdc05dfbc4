// The files the help pages share beside their language folders in the help folder ("doc" beside
// the program): the style sheet, the pages' icon and the "Back" link's up arrow. Build time only.
#pragma once

#include <QDir>

namespace pictures {

// Writes "stylesheet.css", "favicon.ico" and "up.gif" into `helpFolder`; false, with the file
// named on standard error, when one cannot be written.
bool writeHelpPageFiles(const QDir& helpFolder);

}  // namespace pictures
