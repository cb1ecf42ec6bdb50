// SPDX-License-Identifier: GPL-3.0-or-later
// prepare: from any picture to a knittable pattern.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/verbs.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/printable.h"
#include "prepare/prepare.h"

namespace purlgate::cli {

namespace {

// "A<sep>B..." as count whole numbers, each within [low, high]; false for anything else.
bool parseNumbers(const std::string& text, char sep, int count, uint32_t low, uint32_t high, uint32_t* out) {
  // Each field must start with a digit, so a sign, a space or an empty field fails, while leading
  // zeros pass: "007" is 7.
  std::size_t pos = 0;
  for (int k = 0; k < count; ++k) {
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
    uint64_t v = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      v = v * 10 + static_cast<uint64_t>(text[pos++] - '0');
      // Checked after every digit, so v never goes far past high: with high 65535, "65536" fails
      // on its last digit.
      if (v > high) return false;
    }
    // The low end is checked only once the field is whole: with low 1, "0" fails here.
    if (v < low) return false;
    out[k] = static_cast<uint32_t>(v);
    // A separator is needed only between fields, never after the last.
    if (k + 1 < count) {
      if (pos >= text.size() || text[pos] != sep) return false;
      ++pos;
    }
  }
  // Trailing text fails: with count 2, "3x2x1" stops at the second x.
  return pos == text.size();
}

}  // namespace

void addPrepareVerbs(CLI::App& app) {
  static std::string in, out, gauge, crop, repeat, dither = "none";
  static uint32_t width = 0;
  // Defaults come from PrepareOptions itself, so the help and an option left out both match what
  // the preparation uses.
  static double widthCm = PrepareOptions{}.widthCm;
  static int colours = PrepareOptions{}.colours, rotate = 0;
  static bool mirror = false, flip = false, invert = false, clean = false, cellsAreStitches = false,
              picture = false, acceptDamaged = false;

  auto* prepare = app.add_subcommand(
      "prepare", "Make a knittable pattern of a picture: scale it to the needles, bring it to a few colours");
  // Makes the help show each default.
  prepare->option_defaults()->always_capture_default();
  prepare
      ->add_option("IN", in,
                   "picture or pattern file (JPEG, PNG, WebP, TIFF, HEIC, BMP, GIF, Netpbm, any pattern "
                   "format), told by its content")
      ->required();
  prepare->add_option("OUT", out, "pattern file to write, .png or .bmp")
      ->required()
      ->check(CLI::Validator(
          [](std::string& s) {
            // The extension follows the last dot of the whole text, in any case: "out.PNG" passes,
            // and "out" or "dir.png/out" fails.
            const auto dot = s.rfind('.');
            const std::string ext = dot == std::string::npos ? "" : s.substr(dot + 1);
            return asciiEqualNoCase(ext, "png") || asciiEqualNoCase(ext, "bmp")
                       ? std::string()
                       : "the pattern is written as .png or .bmp";
          },
          "PATH"));
  // wholeNumber runs first, so text like "1e2" or "0x10" is refused before the range; 0 leaves the
  // width to be chosen as the help text says.
  prepare
      ->add_option("--width", width,
                   "stitches across (1 to 383); 0: a photo is --cm wide, a picture whose cells are stitches "
                   "keeps its own width, at most 383")
      ->check(wholeNumber())
      ->check(CLI::Range(0, static_cast<int>(kMaxPatternStitches)));
  // decimalNumber refuses "nan" before the range, which a NaN would pass.
  prepare
      ->add_option("--cm", widthCm,
                   "the knitted width of a photo in cm, when --width is not given; never more stitches than "
                   "the picture's pixels nor 383")
      ->check(decimalNumber())
      ->check(CLI::Range(0.1, 1000.0));
  prepare
      ->add_option("--colours,--colors", colours,
                   "colours in the pattern (2 to 8; more than 4 keeps 4 per row)")
      ->check(wholeNumber())
      ->check(CLI::Range(2, 8));
  // The handle is kept so that --picture can exclude it; giving both is a usage error.
  auto* cells =
      prepare->add_flag("--cells-are-stitches", cellsAreStitches,
                        "take each pixel as a stitch (a chart): the rows keep the picture's proportions; "
                        "default: guessed from the colours");
  prepare
      ->add_flag(
          "--picture", picture,
          "take the picture as a photo: the gauge stretches its rows; default: guessed from the colours")
      ->excludes(cells);
  prepare->add_flag("--accept-damaged", acceptDamaged,
                    "prepare a picture whose file is cut short or damaged (its lost part is grey)");
  // default_str only shows "30/40" in the help: gauge stays empty when not given, and the callback
  // then keeps PrepareOptions' own gauge.
  prepare->add_option("--gauge", gauge, "stitches/rows per 10 cm, e.g. 28/36")
      ->default_str("30/40")
      ->check(CLI::Validator(
          [](std::string& s) {
            // The values are parsed here only to be checked; the callback parses the same text
            // again into the options.
            Gauge g;
            return parseGaugeText(s, g.stitches, g.rows)
                       ? std::string()
                       : "expected S/R, stitches and rows per 10 cm (1 to 200)";
          },
          "S/R"));
  prepare->add_option("--dither", dither, "none, ordered or diffusion")
      ->check(CLI::IsMember({"none", "ordered", "diffusion"}));
  prepare->add_option("--crop", crop, "X,Y,W,H in the picture's pixels")
      ->default_str("the whole picture")
      ->check(CLI::Validator(
          [](std::string& s) {
            // Each of the four fields runs from 0 to 2^30, and the width and height must be above
            // 0.
            uint32_t v[4];
            return parseNumbers(s, ',', 4, 0, 1u << 30, v) && v[2] > 0 && v[3] > 0
                       ? std::string()
                       : "expected X,Y,W,H with a width and height above 0";
          },
          "X,Y,W,H"));
  // wholeNumber refuses "90.0" or "0x5A" before the membership check.
  prepare->add_option("--rotate", rotate, "turn clockwise by 90, 180 or 270 degrees")
      ->check(wholeNumber())
      ->check(CLI::IsMember({90, 180, 270}));
  prepare->add_flag("--mirror", mirror, "mirror left to right");
  prepare->add_flag("--flip", flip, "flip top to bottom");
  prepare->add_flag("--invert", invert, "swap the two colours of a two-colour pattern");
  prepare->add_option("--repeat", repeat, "CxR: the motif repeated C times across and R times up")
      ->default_str("1x1")
      ->check(CLI::Validator(
          [](std::string& s) {
            // Each count runs from 1 to 65535: "3x2" gives 3 across and 2 up.
            uint32_t v[2];
            return parseNumbers(s, 'x', 2, 1, 65535, v) ? std::string() : "expected CxR, for example 3x2";
          },
          "CxR"));
  prepare->add_flag("--clean", clean, "remove single stray stitches");

  prepare->callback([] {
    PrepareOptions o;
    o.width = width;
    o.widthCm = widthCm;
    o.colours = colours;
    // --cells-are-stitches is tested first; as the two flags exclude each other, at most one is
    // set.
    o.cells = cellsAreStitches ? CellMode::stitches : picture ? CellMode::picture : CellMode::guess;
    // The validator has already accepted this text, so this parse succeeds and fills the gauge.
    if (!gauge.empty()) parseGaugeText(gauge, o.gauge.stitches, o.gauge.rows);
    // IsMember has limited the text to the three names, so "none" is the only value that reaches
    // the last branch.
    o.dither = dither == "ordered"     ? Dither::ordered
               : dither == "diffusion" ? Dither::diffusion
                                       : Dither::none;
    if (!crop.empty()) {
      uint32_t v[4];
      // Already accepted by the validator, so all four values are filled.
      parseNumbers(crop, ',', 4, 0, 1u << 30, v);
      o.cropX = v[0], o.cropY = v[1], o.cropW = v[2], o.cropH = v[3];
    }
    o.rotate = rotate;
    o.mirror = mirror;
    o.flip = flip;
    o.invert = invert;
    if (!repeat.empty()) {
      uint32_t v[2];
      parseNumbers(repeat, 'x', 2, 1, 65535, v);
      o.repeatX = v[0], o.repeatY = v[1];
    }
    o.clean = clean;

    // Prints the reason with the path and sets status 1; the verb's steps below end with return
    // fail(...).
    auto fail = [](const std::string& path, const std::string& reason) {
      std::fprintf(stderr, "%s: %s\n", printableName(path).c_str(), printableName(reason).c_str());
      exitStatus = 1;
    };
    // Checked before decoding, so writing cannot destroy the picture under another name.
    if (sameFile(out, in)) return fail(out, "this is the picture itself; give another file for the pattern");
    // One run: the picture streams through the scaler, only what the pattern needs is held.
    const auto source = decodePictureFor(in, o);
    if (!source) return fail(in, source.error().reason);
    // A damaged picture decodes with a warning; it is prepared only with --accept-damaged.
    if (!source->warning.empty() && !acceptDamaged)
      return fail(in, source->warning + "; give --accept-damaged to prepare what could be read");
    const auto prepared = preparePattern(*source, o);
    if (!prepared) return fail(in, prepared.error().reason);
    // The check comes before writing, so no file is left behind for a pattern that cannot be
    // knitted.
    if (const Status knittable = checkKnittable(prepared->summary); !knittable)
      return fail(in, knittable.error().reason);
    if (const Status written = writePattern(out, prepared->pattern); !written)
      return fail(out, "cannot write the pattern: " + written.error().reason);
    // The summary goes to standard output only once the pattern has been written.
    std::printf("%s\n", summaryJson(prepared->summary).c_str());
  });
}

}  // namespace purlgate::cli
