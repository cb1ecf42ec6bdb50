// SPDX-License-Identifier: GPL-3.0-or-later
// The full view of the current pattern: a framed picture and a small page in the private temporary folder,
// opened in the user's browser; on the way, the lace text of a two-colour lace pattern beside the pattern.
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/palette_file.h"
#include "patterns/reader_io.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/printable.h"
#include "shell/settings_store.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// A path that the pattern field would not take is not loaded here either: it is refused, never cut.

std::function<bool(const std::vector<std::string>&)> pageOpener = startDetachedProgram;

Status writeText(const std::string& path, const std::string& text) {
  return writeFileBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The lace text of the image, or the reason there is none (WriteLaceText's results 1 to 3).
int buildLaceText(const uint8_t* image, std::string& text) {
  const int rows = stiRows(image), width = stiStitches(image);
  const uint8_t* stitches = stiStitchData(image);
  for (int r = 0; r < rows; ++r) {
    const uint8_t* row = stitches + static_cast<std::size_t>(r) * width;
    int first = -1, second = -1;
    for (int s = 0; s < width; ++s) {
      if (row[s] == first || row[s] == second) continue;
      if (first < 0)
        first = row[s];
      else if (second < 0)
        second = row[s];
      else
        return 1;
    }
  }
  text.assign(11 + static_cast<std::size_t>(rows) * (width + 1), '\0');
  text.replace(0, 11, "Fernstitch\n");
  std::size_t at = 11;
  for (int r = rows - 1; r >= 0; --r) {
    const uint8_t* row = stitches + static_cast<std::size_t>(r) * width;
    char* line = &text[at];
    int plain = -1;
    bool other = false;
    for (int s = 0; s < width && !(plain >= 0 && other); ++s) {
      if (stiPaletteEntry(image, row[s])[3] & kEntryBackground)
        plain = row[s];
      else
        other = true;
    }
    if (plain < 0) return 2;
    if (r % 2 == 1) {
      // Odd rows: a hole takes its right neighbour as partner (the last stitch wraps to the first).
      for (int s = 0; s < width; ++s) {
        if (row[s] == plain) {
          line[s] = '"';
          continue;
        }
        const int partner = (s + 1) % width;
        if (row[partner] != plain) return 3;
        line[s] = '#';
        line[partner] = ')';
        ++s;
      }
    } else {
      // Even rows run from the right: a hole takes its left neighbour (the first stitch wraps to the last).
      for (int s = width - 1; s >= 0; --s) {
        if (row[s] == plain) {
          line[s] = '"';
          continue;
        }
        const int partner = (s + width - 1) % width;
        if (row[partner] != plain) return 3;
        line[s] = '#';
        line[partner] = '*';
        --s;
      }
    }
    line[width] = '\n';
    at += static_cast<std::size_t>(width) + 1;
  }
  return 0;
}

}  // namespace

std::string htmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string laceTextPath(const std::string& patternPath) {
  // Only a "." of the file name counts: a dot in a folder name must not move the file to another folder.
  const std::size_t slash = patternPath.rfind('/');
  const std::size_t dot = patternPath.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return patternPath + "lace.txt";
  return patternPath.substr(0, dot) + "lace.txt";
}

int WriteLaceText(const char* patternPath, const uint8_t* image, uint32_t size) {
  if (!patternPath || !image || !isStiImage(image, size)) return 1;
  std::string text;
  const int r = buildLaceText(image, text);
  if (r != 0) return r;
  return writeText(laceTextPath(patternPath), text) ? 0 : 4;
}

namespace {
// Ruler numbers: every one on a small pattern, else every 5th or 10th (and the first), so that they stay
// apart at any width.
int rulerStep(int count) {
  return count <= 30 ? 1 : count <= 150 ? 5 : 10;
}

std::string percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f%%", value);
  return text;
}
}  // namespace

std::string fullViewPage(const std::string& patternPath, int rows, int stitches, const std::string& problem) {
  const std::string path = htmlEscape(patternPath), name = htmlEscape(fileNameOf(patternPath));
  char size[48];
  std::snprintf(size, sizeof size, "%d x %d", rows, stitches);
  std::string page;
  page += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<title>" + path + "</title>\n";
  // The picture fills the page's width, each of its pixels a sharp square; the rulers beside and under it
  // number the rows from the bottom, as the console counts, and the stitches from the left.
  page +=
      "<style>\n"
      "body { font-family: sans-serif; margin: 1em; }\n"
      ".name, .size { text-align: center; margin: 0.3em; }\n"
      ".chart { display: grid; grid-template-columns: 3.5em 1fr 3.5em; }\n"
      ".chart img { grid-column: 2; width: 100%; image-rendering: pixelated; "
      "image-rendering: crisp-edges; display: block; }\n"
      ".rows, .stitches { position: relative; font-size: 0.8em; }\n"
      ".rows span { position: absolute; transform: translateY(-50%); }\n"
      ".rows.left span { right: 0.4em; }\n"
      ".rows.right span { left: 0.4em; }\n"
      ".stitches { grid-column: 2; height: 1.6em; }\n"
      ".stitches span { position: absolute; top: 0.2em; transform: translateX(-50%); }\n"
      ".tenth { font-weight: bold; }\n"
      ".message { text-align: center; color: #a00000; }\n"
      "</style>\n";
  page += "</head>\n<body>\n";
  page += "<p class=\"name\">" + name + "</p>\n";
  if (!problem.empty()) {
    page += "<p class=\"message\">" + htmlEscape(problem) + "</p>\n";
  } else {
    // The framed picture has a border one cell wide around the cells.
    std::string left, right, under;
    const int rowStep = rulerStep(rows), stitchStep = rulerStep(stitches);
    for (int r = 1; r <= rows; ++r) {
      if (r != 1 && r % rowStep != 0) continue;
      const std::string cls = r % 10 == 0 ? " class=\"tenth\"" : "";
      const std::string at = percent(100.0 * (rows - r + 1.5) / (rows + 2));
      const std::string span = "<span" + cls + " style=\"top: " + at + "\">" + std::to_string(r) + "</span>";
      left += span;
      right += span;
    }
    for (int s = 1; s <= stitches; ++s) {
      if (s != 1 && s % stitchStep != 0) continue;
      const std::string cls = s % 10 == 0 ? " class=\"tenth\"" : "";
      under += "<span" + cls + " style=\"left: " + percent(100.0 * (s + 0.5) / (stitches + 2)) + "\">" +
               std::to_string(s) + "</span>";
    }
    page += "<div class=\"chart\">\n";
    page += "<div class=\"rows left\">" + left + "</div>\n";
    page += "<img src=\"currentpatternfull.bmp\" alt=\"" + name + "\">\n";
    page += "<div class=\"rows right\">" + right + "</div>\n";
    page += "<div class=\"stitches\">" + under + "</div>\n";
    page += "</div>\n";
  }
  page += "<p class=\"size\">" + std::string(size) + " (rows x stitches)</p>\n";
  page += "</body>\n</html>\n";
  return page;
}

std::string fullViewPagePath() {
  const std::string folder = tempFolder();
  return folder.empty() ? std::string() : folder + "/Pattern.htm";
}

std::string fullViewPicturePath() {
  const std::string folder = tempFolder();
  return folder.empty() ? std::string() : folder + "/CurrentPatternFull.Bmp";
}

std::string fullViewPictureLinkPath() {
  const std::string folder = tempFolder();
  return folder.empty() ? std::string() : folder + "/currentpatternfull.bmp";
}

// --- The browser ----------------------------------------------------------------------------------

std::vector<std::string> splitCommandWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

namespace {
// Where the last option of a command whose program is named in double quotes begins: a "-" at the start
// of a word outside the quotes (npos when there is none). A "-" inside a name or an option never counts.
std::size_t lastOptionStart(const std::string& command) {
  std::size_t found = std::string::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == '"') quoted = !quoted;
    if (!quoted && command[i] == '-' && i > 0 && (command[i - 1] == ' ' || command[i - 1] == '\t')) found = i;
  }
  return found;
}

// Puts the page in place of every two-character mark in the arguments after the program; false when there
// was none.
bool putPage(std::vector<std::string>& argv, const char* mark, const std::string& page) {
  bool placed = false;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    for (std::size_t at = argv[i].find(mark); at != std::string::npos; at = argv[i].find(mark, at)) {
      argv[i].replace(at, 2, page);
      at += page.size();
      placed = true;
    }
  }
  return placed;
}
}  // namespace

std::vector<std::string> browserCommandArguments(const std::string& configured, const std::string& page) {
  // The page is its own argument, whatever characters its path holds: nothing is parsed again.
  std::vector<std::string> argv;
  const std::size_t quoted = configured.find("\"%1\"");
  if (quoted != std::string::npos) {
    // The page takes the place of the quoted "%1"; what follows it goes.
    argv = splitCommandWords(configured.substr(0, quoted));
    argv.push_back(page);
  } else {
    argv = splitCommandWords(configured);
    // A "%1" whose quotes the settings file took away still stands for the page.
    if (!putPage(argv, "%1", page)) {
      // A program named in double quotes, as the registry holds it, loses its last option to the page.
      const std::size_t option =
          !configured.empty() && configured[0] == '"' ? lastOptionStart(configured) : std::string::npos;
      if (option != std::string::npos) argv = splitCommandWords(configured.substr(0, option));
      argv.push_back(page);
    }
  }
  // A command that leaves no program to start gives way to the next choice.
  if (argv.size() < 2 || argv[0].empty() || argv[0][0] == '-') return {};
  return argv;
}

std::vector<std::string> browserArguments(const std::string& configured, const char* browserVariable,
                                          const std::string& page) {
  if (!configured.empty()) {
    std::vector<std::string> argv = browserCommandArguments(configured, page);
    if (!argv.empty()) return argv;
  }
  if (browserVariable && *browserVariable) {
    // $BROWSER lists commands separated by ":"; the first is used, with "%s" standing for the page.
    std::string first(browserVariable);
    first = first.substr(0, first.find(':'));
    std::vector<std::string> argv = splitCommandWords(first);
    if (!argv.empty()) {
      if (!putPage(argv, "%s", page)) argv.push_back(page);
      return argv;
    }
  }
  return {"xdg-open", page};
}

bool startDetachedProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  QStringList arguments;
  for (std::size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
  return QProcess::startDetached(QString::fromStdString(argv[0]), arguments);
}

void setPageOpener(std::function<bool(const std::vector<std::string>& argv)> opener) {
  pageOpener = opener ? std::move(opener) : startDetachedProgram;
}

bool openPage(DlgWindow window, const std::string& page) {
  std::string configured;
  if (!readSetting("BrowserCommand", configured)) configured.clear();
  const std::vector<std::string> argv = browserArguments(configured, std::getenv("BROWSER"), page);
  if (pageOpener(argv)) return true;
  const std::string why = "The web browser could not be started: " + printableName(argv[0]) +
                          "\n\nInstall one (xdg-open comes with xdg-utils), or name yours in the settings "
                          "file, for example BrowserCommand=firefox";
  dlgDoMessage(window, kMbOk | kMbIconExclamation, "Purlgate", why.c_str());
  return false;
}

// --- The palette beside the pattern -------------------------------------------------------------------

void savePaletteWhenAsked(DlgWindow window, Bag* app, const std::string& patternPath, const uint8_t* image) {
  if (!app || bagGetNumeric(app, items::kFSavePalette) != 1 || patternPath.empty()) return;
  StiPtr loaded;
  if (!image) {
    Result<StiImage> read = loadPatternFile(patternPath, true);
    if (!read) return;  // nothing loaded, no colours to save (the pattern field has said why)
    loaded = read->release();
    image = loaded.get();
  }
  const Status written = writePaletteFile(patternPath, image);
  if (written) return;
  const std::string why = "The palette could not be saved as " + printableName(paletteFilePath(patternPath)) +
                          ": " + errorText(written.error());
  dlgDoMessage(window, kMbOk | kMbIconExclamation, "Purlgate", why.c_str());
}

// --- The Full button ------------------------------------------------------------------------------

int DP_ShowFull(DlgWindow window, int, const char* const*, Bag*, Bag* app) {
  if (!app || bagGetType(app, items::kCurrentPattern) == 0) return -1;
  const std::string path = bagGetString(app, items::kCurrentPattern);
  if (path.find('.') == std::string::npos) return -1;
  LoadOutcome outcome = LoadOutcome::noExtension;
  Result<StiImage> loaded = loadPatternFile(path, true, &outcome);
  if (!loaded) {
    // Said as the pattern field says it, with the reader's reason.
    sayPatternNotLoaded(window, path, outcome, loaded.error());
    return -1;
  }
  const uint32_t size = static_cast<uint32_t>(loaded->size());
  StiPtr image = loaded->release();
  uint8_t* sti = image.get();
  sti[kStiFlags] |= kStiFramed;
  WriteLaceText(path.c_str(), sti, size);
  savePaletteWhenAsked(window, app, path, sti);

  const std::string picturePath = fullViewPicturePath(), pagePath = fullViewPagePath();
  if (picturePath.empty() || pagePath.empty()) return 1;  // no private folder: nowhere to put the page
  uint8_t* bmp = nullptr;
  uint32_t bmpSize = 0;
  bool pictureWritten = false;
  std::string problem;
  const int drawn = StiToBmp(nullptr, &bmp, &bmpSize, nullptr, sti, size, 0);
  // Said as the command-line tool says it, on the page where the picture would be.
  if (drawn == kErrTooLarge)
    problem = printableName(fileNameOf(path)) + ": cannot write the picture: the picture would be too large";
  if (drawn == 0 && bmp) {
    // Written under both names: the page names it in small letters, and file names here know letter case.
    pictureWritten = writeFileBytes(picturePath, bmp, bmpSize).ok() &&
                     writeFileBytes(fullViewPictureLinkPath(), bmp, bmpSize).ok();
    std::free(bmp);
  }
  // A picture of the previous pattern must not show under this one's name.
  if (!pictureWritten) {
    ::unlink(picturePath.c_str());
    ::unlink(fullViewPictureLinkPath().c_str());
  }
  // Without a fresh page the browser would show the previous pattern's.
  if (!writeText(pagePath, fullViewPage(path, stiRows(sti), stiStitches(sti), problem))) return 1;

  openPage(window, pagePath);
  return 1;
}

}  // namespace purlgate
