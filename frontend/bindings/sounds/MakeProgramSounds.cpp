// Makes the front end's sounds at build time into the program's "sounds" folder: every sound
// ProgramSounds.h names, synthesized here (ToneSynthesis.h). The blink tones follow what the
// settings window tells the person: a normal blink makes a single tone, a long blink a higher
// one, a blink past the cancel time a lower one; the end of a dwell click is a short tick, a
// double click two of them, and a calibration target done a bell.
//
// Usage: ravix-make-sounds <sounds folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "ProgramSounds.h"
#include "ToneSynthesis.h"

namespace {

using ravix::sounds::Note;

constexpr double kTickDecay = 60;  // a tick dies away within its 40 ms
constexpr double kBellDecay = 7;

const std::map<std::string, std::vector<Note>>& recipes() {
  static const std::map<std::string, std::vector<Note>> all = {
      {ravix::kBlinkNormalSound, {{660, 120}}},
      {ravix::kBlinkLongSound, {{990, 120}}},
      {ravix::kBlinkCancelSound, {{330, 220}}},
      {ravix::kDwellClickSound, {{1760, 40, kTickDecay}}},
      {ravix::kDoubleClickSound, {{1760, 40, kTickDecay}, {0, 60}, {1760, 40, kTickDecay}}},
      {ravix::kDingSound, {{1320, 450, kBellDecay}}},
  };
  return all;
}

bool writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ravix-make-sounds <sounds folder>\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "ravix-make-sounds: cannot create %s: %s\n", argv[1],
                 error.message().c_str());
    return 1;
  }
  bool ok = true;
  for (const char* name : ravix::kProgramSounds) {
    const auto recipe = recipes().find(name);
    // A sound the program names but nobody made would only be heard missing at run time.
    if (recipe == recipes().end()) {
      std::fprintf(stderr, "ravix-make-sounds: no recipe for %s\n", name);
      ok = false;
      continue;
    }
    const auto bytes = ravix::sounds::pcmWave(ravix::sounds::synthesize(recipe->second));
    if (!writeFile(folder / name, bytes)) {
      std::fprintf(stderr, "ravix-make-sounds: cannot write %s\n", (folder / name).c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
