// sondrel-click-method: reads or sets the running tracker's click method through the option
// records, as any client program can (the demo turns dwell clicking on for its dwell click and
// back off afterwards).
//
//   sondrel-click-method            prints the click method (0 none, 1 blink, 2 dwell)
//   sondrel-click-method METHOD     sets it and prints the method it replaced
//
// Exit codes: 0 done, 1 no tracker runs or the option records did not answer, 2 bad usage.
#include <SondrelAPI.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 2 ||
      (argc == 2 && (std::strlen(argv[1]) != 1 || argv[1][0] < '0' || argv[1][0] > '2'))) {
    std::fprintf(stderr, "usage: sondrel-click-method [0|1|2]\n");
    return 2;
  }
  if (!GetVistrelOnFlag()) {
    std::fprintf(stderr, "sondrel-click-method: no tracker runs\n");
    return 1;
  }
  ClickingOptions options{};
  if (!GetClickingOptions(&options)) {
    std::fprintf(stderr, "sondrel-click-method: the clicking options did not answer\n");
    return 1;
  }
  const std::int32_t before = options.Click_Method;
  if (argc == 2) {
    options.Click_Method = argv[1][0] - '0';
    if (!SetClickingOptions(options)) {
      std::fprintf(stderr, "sondrel-click-method: the clicking options did not answer\n");
      return 1;
    }
  }
  std::printf("%d\n", before);
  return 0;
}
