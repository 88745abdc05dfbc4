// The front end's application object.
#include "RavixApplication.h"

namespace ravix {

RavixApplication::RavixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

}  // namespace ravix
