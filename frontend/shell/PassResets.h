// The front end's process-wide statics that must start afresh on every pass of the restart
// loop, registered with the loop in one place.
#pragma once

namespace ravix {

// Registers the resets of the toolbar buttons' shared state (trigger states, help mode, the
// first settings read), of the setting editors' shared drawing state and display table, and of
// the settings library (which ignored values and which data-folder
// fallback were logged) with the restart loop. Once per process; later calls do nothing. GUI
// thread, before the loop runs.
void registerFrontEndPassResets();

}  // namespace ravix
