// SPDX-License-Identifier: GPL-3.0-or-later
// info, sti, picture: load a pattern and report, save or draw it.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/verbs.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "platform/file_io.h"
#include "platform/printable.h"

namespace purlgate::cli {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Loads without the sample fallback; prints the reason and returns null on failure.
StiPtr loadOrComplain(const std::string& path, uint32_t& size) {
  uint8_t* image = nullptr;
  clearReadFailure();
  const LoadResult r = loadPatternFile(path.c_str(), &image, &size, false);
  if (image) return StiPtr(image);
  std::string reason;
  switch (r.outcome) {
    case LoadOutcome::noExtension:
      reason = "no (known) extension";
      break;
    case LoadOutcome::unknownExtension:
      reason = "unknown extension \"" + patternExtension(path) + "\"";
      break;
    default:
      reason = readFailureText(r.code, upper(patternExtension(path)));
      break;
  }
  std::fprintf(stderr, "%s: %s\n", printableName(path).c_str(), printableName(reason).c_str());
  return nullptr;
}

// Writing the output over the pattern it is made from would lose the pattern, whatever name (a hard or
// symbolic link) the output is given under.
bool outputIsInput(const std::string& output, const std::string& input) {
  if (!sameFile(output, input)) return false;
  std::fprintf(stderr, "%s: this is the pattern itself; give another file for the output\n",
               printableName(output).c_str());
  return true;
}

const char* kindOf(const uint8_t* image) {
  const uint8_t flags = image[kStiFlags];
  if (flags & kStiLace) return "lace";
  if (flags & kStiTechnique) return "technique";
  return "colour";
}

}  // namespace

void addPatternVerbs(CLI::App& app) {
  static std::string pattern, out;
  static bool framed = false;

  auto* info = app.add_subcommand("info", "Print the size, method and kind of a pattern as JSON");
  info->add_option("PATTERN", pattern, "pattern file")->required();
  info->callback([] {
    uint32_t size = 0;
    StiPtr image = loadOrComplain(pattern, size);
    if (!image) {
      exitStatus = 1;
      return;
    }
    const uint8_t* p = image.get();
    nlohmann::ordered_json j;
    j["rows"] = stiRows(p);
    j["stitches"] = stiStitches(p);
    j["method"] = p[kStiColourCount];
    j["flags"] = p[kStiFlags];
    j["background"] = p[kStiBackground];
    j["extra"] = stiExtraFlags(p);
    j["size"] = size;
    j["kind"] = kindOf(p);
    std::printf("%s\n", j.dump().c_str());
  });

  auto* sti = app.add_subcommand("sti", "Write the stitch image of a pattern unchanged");
  sti->add_option("PATTERN", pattern, "pattern file")->required();
  sti->add_option("OUT", out, "stitch image file to write")->required();
  sti->callback([] {
    if (outputIsInput(out, pattern)) {
      exitStatus = 1;
      return;
    }
    uint32_t size = 0;
    StiPtr image = loadOrComplain(pattern, size);
    if (!image) {
      exitStatus = 1;
      return;
    }
    if (!writeWholeFile(out, image.get(), size)) {
      std::fprintf(stderr, "%s: cannot write the file: %s\n", printableName(out).c_str(),
                   writeErrorText(errno).c_str());
      exitStatus = 1;
    }
  });

  auto* picture = app.add_subcommand("picture", "Draw the pattern picture as a BMP file");
  picture->add_option("PATTERN", pattern, "pattern file")->required();
  picture->add_option("OUT", out, "bitmap file to write")->required();
  picture->add_flag("--framed", framed, "draw the border with row and stitch marks, as the full view does");
  picture->callback([] {
    if (outputIsInput(out, pattern)) {
      exitStatus = 1;
      return;
    }
    uint32_t size = 0;
    StiPtr image = loadOrComplain(pattern, size);
    if (!image) {
      exitStatus = 1;
      return;
    }
    if (framed) image.get()[kStiFlags] |= kStiFramed;
    errno = 0;
    const int r = StiToBmp(out.c_str(), nullptr, nullptr, nullptr, image.get(), size, 0);
    if (r != 0) {
      // A picture refused for its size leaves errno alone.
      const int error = errno;
      const std::string reason = r == 4  ? "no stitch image"
                                 : error ? writeErrorText(error)
                                         : "the picture would be too large";
      std::fprintf(stderr, "%s: cannot write the picture: %s\n", printableName(out).c_str(), reason.c_str());
      exitStatus = 1;
    }
  });
}

}  // namespace purlgate::cli
