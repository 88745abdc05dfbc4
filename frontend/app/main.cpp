// The front end's entry point: the program's restart loop (RavixProgram).
#include "RavixProgram.h"

int main(int argc, char** argv) { return ravix::runRavix(argc, argv); }
