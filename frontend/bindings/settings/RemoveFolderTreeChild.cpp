// Test helper: removes one folder with removeFolderTree, so a test can run the removal as another
// user. Prints "removed", or "failed" with the entry and the reason on one line; exit code 0 or 1.
#include <cstdio>

#include "ProfileFolders.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const ravix::FolderRemoval result = ravix::removeFolderTree(QString::fromLocal8Bit(argv[1]));
  if (result.removed) {
    std::printf("removed\n");
    return 0;
  }
  std::printf("failed\t%s\t%s\n", qPrintable(result.failedPath), qPrintable(result.reason));
  return 1;
}
