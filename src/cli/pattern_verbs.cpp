// SPDX-License-Identifier: GPL-3.0-or-later
// info, sti, picture: load a pattern and report, save or draw it.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/verbs.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "prepare/picture_kind.h"
#include "prepare/png_writer.h"

namespace purlgate::cli {

namespace {

// Gives the extension in capitals for the loader's error text, so "ksw" is named "KSW".
std::string upper(const std::string& s) {
  return asciiUpper(s);
}

// Exit status for a request that is wrong before anything is loaded, such as an OUT name with no
// usable extension; failures to load or write set 1 instead.
constexpr int kUsageError = 2;

// Lace is tested before technique, so a pattern with both flag bits set is reported as "lace";
// with neither it is "colour".
const char* kindOf(const uint8_t* image) {
  const uint8_t flags = image[kStiFlags];
  if (flags & kStiLace) return "lace";
  if (flags & kStiTechnique) return "technique";
  return "colour";
}

enum class PictureForm { bmp, png, unknown };

// The extension is what follows the last dot of the name fileNameOf gives, compared without case:
// "chart.v2.BMP" is bmp, while "chart" or "chart." is unknown.
PictureForm pictureFormOf(const std::string& path) {
  const std::string name = fileNameOf(path);
  const auto dot = name.rfind('.');
  const char* extension = dot == std::string::npos ? "" : name.c_str() + dot + 1;
  if (asciiEqualNoCase(extension, "bmp")) return PictureForm::bmp;
  if (asciiEqualNoCase(extension, "png")) return PictureForm::png;
  return PictureForm::unknown;
}

// The stitches as an indexed PNG, one pixel per stitch, the top row the one knitted last (as the readers
// take a picture). The palette goes as far as the highest stitch value.
Status writeStitchPng(const std::string& path, const uint8_t* image) {
  IndexedPicture picture;
  picture.width = stiStitches(image);
  picture.height = stiRows(image);
  const uint8_t* stitches = stiStitchData(image);
  // The width is widened before the multiply, so the product cannot overflow int.
  const std::size_t count = std::size_t{picture.width} * picture.height;
  picture.pixels.resize(count);
  // Output row y takes stitch row height-1-y: with 3 rows, row 2 becomes the top and row 0 the
  // bottom.
  for (std::size_t y = 0; y < picture.height; ++y)
    std::memcpy(picture.pixels.data() + y * picture.width,
                stitches + (picture.height - 1 - y) * std::size_t{picture.width}, picture.width);
  // The palette gets one entry for each value from 0 to the highest stitch value: stitches of 0
  // and 3 give 4 entries, 1 and 2 included.
  uint8_t highest = 0;
  for (std::size_t i = 0; i < count; ++i) highest = std::max(highest, stitches[i]);
  // An int counter, so the loop still ends when the highest value is 255.
  for (int i = 0; i <= highest; ++i) {
    const uint8_t* e = stiPaletteEntry(image, i);  // blue, green, red
    picture.palette.push_back({e[2], e[1], e[0]});
  }
  return writeIndexedPng(path, picture);
}

}  // namespace

// Loads without the sample fallback; prints the reason and returns null on failure.
StiPtr loadOrComplain(const std::string& path, uint32_t& size) {
  // A folder is no pattern, whatever its name looks like.
  if (const Result<std::size_t> file = checkFileForReading(path); !file && file.error().sysErrno == EISDIR) {
    // Only a folder is caught here; any other failure of the check falls through to the loader,
    // which reports its own error.
    std::fprintf(stderr, "%s: %s\n", printableName(path).c_str(), errorText(fileReadError(EISDIR)).c_str());
    return nullptr;
  }
  // The loader sets the outcome; the switch below uses it to choose the message.
  LoadOutcome outcome = LoadOutcome::noExtension;
  Result<StiImage> loaded = loadPatternFile(path, false, &outcome);
  if (loaded) {
    size = static_cast<uint32_t>(loaded->size());
    // Ownership of the loaded bytes passes to the returned StiPtr.
    return loaded->release();
  }
  std::string reason;
  // A photo is no pattern under any name: it is made into one by prepare.
  if (const Result<PictureFormat> format = sniffPictureFile(path); format && isPhotoFormat(*format)) {
    std::fprintf(stderr,
                 "%s: a %s picture is not a pattern; make a pattern of it with purlgate-cli prepare\n",
                 printableName(path).c_str(), pictureFormatName(*format));
    return nullptr;
  }
  switch (outcome) {
    case LoadOutcome::noExtension:
      reason = "no (known) extension";
      break;
    case LoadOutcome::unknownExtension:
      // Companion files that cannot be loaded alone get a message naming the file to give instead.
      if (asciiEqualNoCase(patternExtension(path), "ksl"))
        reason =
            "a KSL file is a library of patterns: list it with purlgate-cli ksl, and extract a pattern "
            "with purlgate-cli ksl --extract";
      else if (asciiEqualNoCase(patternExtension(path), "ksp"))
        reason = "a KSP file is the palette of the KSW pattern of the same name: give that pattern";
      else if (asciiEqualNoCase(patternExtension(path), "pal"))
        reason = "a PAL file is the palette of a CUT pattern beside it: give that pattern";
      else
        reason = "unknown extension \"" + patternExtension(path) + "\"";
      break;
    default:
      // Any other outcome takes the loader's own error, naming the format by its capitalised
      // extension.
      reason = errorText(loaded.error(), upper(patternExtension(path)));
      break;
  }
  // The reason can hold text from the path, so it too goes through printableName.
  std::fprintf(stderr, "%s: %s\n", printableName(path).c_str(), printableName(reason).c_str());
  return nullptr;
}

// Writing the output over the pattern it is made from would lose the pattern, whatever name (a hard or
// symbolic link) the output is given under.
bool outputIsInput(const std::string& output, const std::string& input) {
  // sameFile decides whether both names lead to one file, so a link to the pattern is caught as
  // well as the same name.
  if (!sameFile(output, input)) return false;
  std::fprintf(stderr, "%s: this is the pattern itself; give another file for the output\n",
               printableName(output).c_str());
  return true;
}

StiPtr loadForOutput(const std::string& pattern, const std::string& output, uint32_t& size) {
  // The output is checked first, so nothing is loaded and only one message is printed;
  // loadOrComplain prints its own reason.
  StiPtr image = outputIsInput(output, pattern) ? nullptr : loadOrComplain(pattern, size);
  if (!image) exitStatus = 1;
  return image;
}

// The options are bound to statics because the callbacks run after parsing, when this function has
// returned; the three verbs share pattern and out, as only one of them runs.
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
    // The kStiColourCount byte is reported as the method.
    j["method"] = p[kStiColourCount];
    j["flags"] = p[kStiFlags];
    j["background"] = p[kStiBackground];
    j["extra"] = stiExtraFlags(p);
    j["size"] = size;
    j["kind"] = kindOf(p);
    // One JSON object on one line, its keys in the order they were set.
    std::printf("%s\n", j.dump().c_str());
  });

  auto* sti = app.add_subcommand("sti", "Write the stitch image of a pattern unchanged");
  sti->add_option("PATTERN", pattern, "pattern file")->required();
  sti->add_option("OUT", out, "stitch image file to write")->required();
  sti->callback([] {
    uint32_t size = 0;
    StiPtr image = loadForOutput(pattern, out, size);
    if (!image) return;
    // The image is written as loaded, its size as the loader gave it.
    if (const Status written = writeFileBytes(out, image.get(), size); !written) {
      std::fprintf(stderr, "%s: cannot write the file: %s\n", printableName(out).c_str(),
                   errorText(written.error()).c_str());
      exitStatus = 1;
    }
  });

  auto* picture = app.add_subcommand(
      "picture",
      "Draw the pattern picture as a BMP file, or write its stitches as a PNG file (by OUT's name)");
  picture->add_option("PATTERN", pattern, "pattern file")->required();
  picture
      ->add_option("OUT", out, "file to write: NAME.bmp (the drawn picture) or NAME.png (one pixel a stitch)")
      ->required();
  picture->add_flag("--framed", framed, "draw the border with row and stitch marks, as the full view does");
  picture->callback([] {
    // The extension is checked before loading, so a wrong name costs no load and ends with the
    // usage status.
    const PictureForm form = pictureFormOf(out);
    if (form == PictureForm::unknown) {
      std::fprintf(stderr, "%s: give the picture the extension .bmp or .png\n", printableName(out).c_str());
      exitStatus = kUsageError;
      return;
    }
    // The frame is drawn only by the BMP path; a PNG holds bare stitch values.
    if (form == PictureForm::png && framed) {
      std::fprintf(stderr, "%s: --framed draws only into a BMP picture; a PNG holds the stitches alone\n",
                   printableName(out).c_str());
      exitStatus = kUsageError;
      return;
    }
    uint32_t size = 0;
    StiPtr image = loadForOutput(pattern, out, size);
    if (!image) return;
    if (form == PictureForm::png) {
      // PNG output needs at least one row and one stitch; the BMP path leaves an empty pattern to
      // drawPatternPicture.
      if (stiRows(image.get()) == 0 || stiStitches(image.get()) == 0) {
        std::fprintf(stderr, "%s: cannot write the picture: the pattern has no stitches\n",
                     printableName(out).c_str());
        exitStatus = 1;
      } else if (const Status written = writeStitchPng(out, image.get()); !written) {
        std::fprintf(stderr, "%s: cannot write the picture: %s\n", printableName(out).c_str(),
                     errorText(written.error()).c_str());
        exitStatus = 1;
      }
      return;
    }
    // The frame is asked for by setting a flag in the loaded image in memory, which
    // drawPatternPicture reads; the pattern file is not changed.
    if (framed) image.get()[kStiFlags] |= kStiFramed;
    const Result<PatternPicture> drawn = drawPatternPicture(std::span<const uint8_t>(image.get(), size));
    std::string reason;
    if (!drawn) {
      // badInput reads as "no stitch image" and noMemory as the system's out-of-memory text; any
      // other code is taken as a picture too large.
      reason = drawn.error().code == ErrorCode::badInput   ? "no stitch image"
               : drawn.error().code == ErrorCode::noMemory ? std::string(std::strerror(ENOMEM))
                                                           : "the picture would be too large";
    } else if (const Status written = writeFileBytes(out, drawn->bytes.get(), drawn->size); !written) {
      reason = errorText(written.error());
    }
    // An empty reason means the picture was drawn and written.
    if (!reason.empty()) {
      std::fprintf(stderr, "%s: cannot write the picture: %s\n", printableName(out).c_str(), reason.c_str());
      exitStatus = 1;
    }
  });
}

}  // namespace purlgate::cli
