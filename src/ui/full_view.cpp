// SPDX-License-Identifier: GPL-3.0-or-later
// The full view of the current pattern: a framed picture and a small page in the private temporary folder,
// opened in the user's browser; on the way, the lace text of a two-colour lace pattern beside the pattern.
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "itembag/itembag.h"
#include "patterns/loader.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "shell/settings_store.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// A path that the pattern field would not take is not loaded here either: it is refused, never cut.

std::function<void(const std::vector<std::string>&)> pageOpener = [](const std::vector<std::string>& argv) {
  startDetachedProgram(argv);
};

int writeText(const std::string& path, const std::string& text) {
  return writeFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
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
  return writeText(laceTextPath(patternPath), text) == 0 ? 0 : 4;
}

std::string fullViewPage(const std::string& patternPath, int rows, int stitches) {
  const std::string path = htmlEscape(patternPath), name = htmlEscape(fileNameOf(patternPath));
  char size[48];
  std::snprintf(size, sizeof size, "%d x %d", rows, stitches);
  std::string page;
  page += "<html>\n<head>\n";
  page += "<title>" + path + "</title>\n";
  page += "</head>\n<body>\n<table border=1>\n<tr>\n<td align=center>\n<table border=0>\n";
  page += "<tr><td align=center>\n<font face=Arial size=2>\n";
  page += name + "</font></td></tr>\n";
  page += "<tr><td>\n";
  page += "<img border=1 src=\"currentpatternfull.bmp\" alt=\"" + name + "\">\n";
  page += "</td></tr>\n<tr><td align=center>\n<font face=Arial size=2>\n";
  page += std::string(size) + "</font></td></tr>\n";
  page += "</table>\n</td>\n</tr>\n</table>\n</body>\n</html>\n";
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

namespace {
// The part of a configured command that stays; the quoted page follows it after a blank.
std::string browserCommandHead(const std::string& configured) {
  const std::size_t quoted = configured.find("\"%1\"");
  if (quoted != std::string::npos) return configured.substr(0, quoted);
  const std::size_t dash = configured.rfind('-');
  if (dash != std::string::npos) return configured.substr(0, dash == 0 ? 0 : dash - 1);
  return configured;
}
}  // namespace

std::string browserCommandLine(const std::string& configured, const std::string& page) {
  return browserCommandHead(configured) + " \"" + page + "\"";
}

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

std::vector<std::string> browserCommandArguments(const std::string& configured, const std::string& page) {
  // The page is its own argument, whatever characters its path holds: nothing is parsed again.
  std::vector<std::string> argv = splitCommandWords(browserCommandHead(configured));
  if (!argv.empty()) argv.push_back(page);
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
      bool placed = false;
      for (std::size_t i = 1; i < argv.size(); ++i) {
        for (std::size_t at = argv[i].find("%s"); at != std::string::npos; at = argv[i].find("%s", at)) {
          argv[i].replace(at, 2, page);
          at += page.size();
          placed = true;
        }
      }
      if (!placed) argv.push_back(page);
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

void setPageOpener(std::function<void(const std::vector<std::string>& argv)> opener) {
  pageOpener =
      opener ? std::move(opener) : [](const std::vector<std::string>& argv) { startDetachedProgram(argv); };
}

// --- The Full button ------------------------------------------------------------------------------

int DP_ShowFull(DlgWindow, int, const char* const*, Bag*, Bag* app) {
  if (!app || bagGetType(app, "CurrentPattern") == 0) return -1;
  const std::string path = bagGetString(app, "CurrentPattern");
  if (path.find('.') == std::string::npos) return -1;
  uint8_t* raw = nullptr;
  uint32_t size = 0;
  loadPatternFile(path.c_str(), &raw, &size, true);
  StiPtr image(raw);
  if (!image) return -1;
  uint8_t* sti = image.get();
  sti[kStiFlags] |= kStiFramed;
  WriteLaceText(path.c_str(), sti, size);

  const std::string picturePath = fullViewPicturePath(), pagePath = fullViewPagePath();
  if (picturePath.empty() || pagePath.empty()) return 1;  // no private folder: nowhere to put the page
  uint8_t* bmp = nullptr;
  uint32_t bmpSize = 0;
  bool pictureWritten = false;
  if (StiToBmp(nullptr, &bmp, &bmpSize, nullptr, sti, size, 0) == 0 && bmp) {
    // Written under both names: the page names it in small letters, and file names here know letter case.
    pictureWritten = writeFileAtomically(picturePath, bmp, bmpSize) == 0 &&
                     writeFileAtomically(fullViewPictureLinkPath(), bmp, bmpSize) == 0;
    std::free(bmp);
  }
  // A picture of the previous pattern must not show under this one's name.
  if (!pictureWritten) {
    ::unlink(picturePath.c_str());
    ::unlink(fullViewPictureLinkPath().c_str());
  }
  // Without a fresh page the browser would show the previous pattern's.
  if (writeText(pagePath, fullViewPage(path, stiRows(sti), stiStitches(sti))) != 0) return 1;

  std::string configured;
  if (!readSetting("BrowserCommand", configured)) configured.clear();
  pageOpener(browserArguments(configured, std::getenv("BROWSER"), pagePath));
  return 1;
}

}  // namespace purlgate
