// The address of the feedback web page that the About box and the feedback button open: the path
// "/Ravix-feedback" on the web server that `Hub/feedback_host` names (a host name only, default
// "www.morvane.com"), over https. A setting that is not a plain host name (a path, a scheme, a
// user, a port or characters a host cannot hold) is refused, logged, and the default host used,
// so a setting never makes the page open anything but that one path on a web server.
//
// Any thread, with a Settings object of that thread.
#pragma once

#include "Settings.h"
#include <QUrl>

namespace ravix {

QUrl feedbackPageAddress(const Settings& settings);

}  // namespace ravix
