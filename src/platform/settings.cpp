// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/printable.h"

namespace purlgate {

namespace {

constexpr const char* kGroup = "Settings";
// A settings file is a few hundred bytes; this leaves room for whatever else shares it.
constexpr std::size_t kMaxSettingsFile = 1024 * 1024;

// Blanks as a key, a value or a group name is trimmed of them.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Blanks that the INI reader skips before a line and after a comment: fewer. A form feed or vertical tab
// there stays part of the line, so "\f[Settings]" opens no group.
bool isLineSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c) {
  return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone surrogate from an escape
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A key or group name as written: "%XX" and "%UXXXX" escapes, "\" for "/".
// The number in a key's "%XX" or "%UXXXX" escape as the INI reader takes it: hexadecimal digits, with
// blanks before and after them, a "+" or a "0x" before them allowed ("%e " is 0x0E), and a NUL ends
// them. False for anything else, and the escape is then kept as it stands.
bool escapeNumber(std::string_view field, uint32_t& value) {
  std::size_t i = 0;
  while (i < field.size() && isSpace(field[i])) ++i;
  if (i < field.size() && field[i] == '+') ++i;
  if (i + 2 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X') &&
      hexValue(field[i + 2]) >= 0)
    i += 2;
  const std::size_t digits = i;
  value = 0;
  while (i < field.size() && hexValue(field[i]) >= 0)
    value = value * 16 + static_cast<uint32_t>(hexValue(field[i++]));
  if (i == digits) return false;
  while (i < field.size() && isSpace(field[i])) ++i;
  return i == field.size() || field[i] == '\0';  // the reader's number ends at a NUL as at the end
}

std::string unescapeKey(std::string_view key) {
  std::string out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '\\') {
      out += '/';
      continue;
    }
    if (c != '%' || i + 1 == key.size()) {
      out += c;
      continue;
    }
    const bool wide = key[i + 1] == 'U';
    const std::size_t first = i + (wide ? 2 : 1), count = wide ? 4 : 2;
    uint32_t cp = 0;
    if (first + count > key.size() || !escapeNumber(key.substr(first, count), cp)) {
      out += c;
      continue;
    }
    appendUtf8(out, cp);
    i = first + count - 1;
  }
  return out;
}

// One logical line of the file, found as the INI reader finds it: leading blanks skipped, a ";" at the
// start makes a comment, a ";" elsewhere ends the line, and inside quotes or after a backslash a line
// break does not end it.
struct IniLine {
  std::size_t start = 0, length = 0;
  std::size_t equals = std::string_view::npos;
  // A line that runs to the end of the file still open: in quotes, or after a backslash that took the
  // file's last line break (or stands last itself). Whatever is appended to the file would join it.
  bool openQuote = false;
  enum Escape { none, lastByte, lineBreak } openEscape = none;
};

bool nextIniLine(std::string_view data, std::size_t& pos, IniLine& line) {
  const std::size_t size = data.size();
  bool inQuotes = false;
  line.equals = std::string_view::npos;
  line.openQuote = false;
  line.openEscape = IniLine::none;
  IniLine::Escape lastEscape = IniLine::none;
  std::size_t lastEscapeEnd = std::string_view::npos;
  std::size_t start = pos;
  while (start < size && isLineSpace(data[start])) ++start;
  std::size_t i = start;
  while (i < size) {
    char ch = data[i];
    while (!isSpecial(ch)) {
      if (++i == size) goto done;
      ch = data[i];
    }
    ++i;
    if (ch == '=') {
      if (!inQuotes && line.equals == std::string_view::npos) line.equals = i - 1;
    } else if (ch == '\n' || ch == '\r') {
      if (i == start + 1) {
        ++start;
      } else if (!inQuotes) {
        --i;
        goto done;
      }
    } else if (ch == '\\') {
      lastEscape = IniLine::lastByte;
      if (i < size) {
        const char next = data[i++];
        lastEscape = next == '\n' || next == '\r' ? IniLine::lineBreak : IniLine::none;
        if (i < size) {
          const char after = data[i];
          if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n')) ++i;
        }
      }
      lastEscapeEnd = i;
    } else if (ch == '"') {
      inQuotes = !inQuotes;
    } else {  // ';'
      if (i == start + 1) {
        while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
        while (i < size && isLineSpace(data[i])) ++i;
        start = i;
      } else if (!inQuotes) {
        --i;
        goto done;
      }
    }
  }
done:
  pos = i;
  line.start = start;
  line.length = i > start ? i - start : 0;
  if (i == size) {
    line.openQuote = inQuotes;
    if (lastEscapeEnd == size) line.openEscape = lastEscape;
  }
  return line.length > 0;
}

// The group a "[...]" line opens ("" for General).
std::string groupOf(std::string_view line) {
  std::string_view inner = line.substr(1);
  const std::size_t close = inner.find(']');
  if (close != std::string_view::npos) inner = inner.substr(0, close);
  inner = trimmed(inner);
  std::string lower(inner);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "general" ? std::string() : unescapeKey(inner);
}

// The reader's text value of an unescaped string: "@@" stands for "@", "@String(...)" and
// "@ByteArray(...)" for their contents; other "@...()" forms are not text.
std::string textOfValue(const std::string& s) {
  if (s.empty() || s[0] != '@') return s;
  if (s.back() == ')') {
    if (s.rfind("@String(", 0) == 0) return s.substr(8, s.size() - 9);
    if (s.rfind("@ByteArray(", 0) == 0) {
      // Each character stands for one byte.
      const std::string inner = s.substr(11, s.size() - 12);
      std::string bytes;
      for (std::size_t i = 0; i < inner.size(); ++i) {
        const auto b = static_cast<uint8_t>(inner[i]);
        if ((b & 0xE0) == 0xC0 && i + 1 < inner.size()) {
          bytes += static_cast<char>(((b & 0x1F) << 6) | (static_cast<uint8_t>(inner[i + 1]) & 0x3F));
          ++i;
        } else {
          bytes += static_cast<char>(b);
        }
      }
      return bytes;
    }
    if (s.rfind("@Invalid(", 0) == 0 || s.rfind("@Variant(", 0) == 0 || s.rfind("@DateTime(", 0) == 0 ||
        s.rfind("@Rect(", 0) == 0 || s.rfind("@Size(", 0) == 0 || s.rfind("@Point(", 0) == 0)
      return "";
  }
  if (s.rfind("@@", 0) == 0) return s.substr(1);
  return s;
}

// Splits a value as the reader does; a list of more than one entry (an unquoted ",") is not a text.
std::string readValue(std::string_view raw, bool& isList) {
  static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                     {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                     {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
  std::vector<std::string> list;
  std::string current;
  bool inQuotes = false, quoted = false;
  isList = false;
  std::size_t i = 0, chopLimit = 0;
  const auto skipSpaces = [&] {
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  };
  const auto chop = [&] {
    while (current.size() > chopLimit && (current.back() == ' ' || current.back() == '\t'))
      current.pop_back();
  };
  skipSpaces();
  chopLimit = current.size();
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '\\') {
      ++i;
      if (i >= raw.size()) {
        chopLimit = current.size();  // a backslash standing last keeps the blanks before it
        break;
      }
      const char e = raw[i++];
      bool named = false;
      for (const auto& code : kEscapes) {
        if (e == code[0]) {
          current += code[1];
          named = true;
          break;
        }
      }
      if (!named) {
        if (e == 'x' || (e >= '0' && e <= '7')) {
          const bool hex = e == 'x';
          uint16_t value = hex ? 0 : static_cast<uint16_t>(e - '0');
          if (hex && (i >= raw.size() || hexValue(raw[i]) < 0)) {
            // "\x" without digits stands for nothing.
          } else {
            while (i < raw.size()) {
              const int d = hex ? hexValue(raw[i]) : (raw[i] >= '0' && raw[i] <= '7' ? raw[i] - '0' : -1);
              if (d < 0) break;
              value = static_cast<uint16_t>((value << (hex ? 4 : 3)) + d);
              ++i;
            }
            appendUtf8(current, value);
          }
        } else if (e == '\n' || e == '\r') {
          if (i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e) ++i;
        }
        // any other escaped character is dropped
      }
      chopLimit = current.size();
    } else if (c == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        skipSpaces();
        chopLimit = current.size();
      }
    } else if (c == ',' && !inQuotes) {
      if (!quoted) chop();
      isList = true;
      list.push_back(current);
      current.clear();
      quoted = false;
      ++i;
      skipSpaces();
      chopLimit = 0;
    } else {
      std::size_t j = i + 1;
      while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
      current.append(raw.substr(i, j - i));
      i = j;
    }
  }
  if (!quoted) chop();
  if (isList) {
    list.push_back(current);
    return list.size() == 1 ? list[0] : std::string();
  }
  return current;
}

// Every logical line of the file, with the group it belongs to.
struct LineInFile {
  IniLine line;
  std::string group;
  bool header = false;
};

std::vector<LineInFile> linesOf(std::string_view text) {
  std::vector<LineInFile> lines;
  std::string group;
  std::size_t pos = 0;
  IniLine line;
  while (nextIniLine(text, pos, line)) {
    LineInFile l{line, group, false};
    if (text[line.start] == '[') {
      group = groupOf(text.substr(line.start, line.length));
      l.group = group;
      l.header = true;
    }
    lines.push_back(l);
  }
  return lines;
}

std::string keyOf(std::string_view text, const IniLine& line) {
  return unescapeKey(trimmed(text.substr(line.start, line.equals - line.start)));
}

// End of the physical line that holds the end of this logical line, after its line break.
std::size_t endOfPhysicalLine(std::string_view text, std::size_t from) {
  std::size_t end = text.find_first_of("\r\n", from);
  if (end == std::string_view::npos) return text.size();
  if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') return end + 2;
  return end + 1;
}

// The text with its last line closed when it runs open to the end, read as it was read before: a
// backslash standing last gives way to an empty quoted text (both stand for nothing and keep the blanks
// before them), a backslash that took the last line break gets a line break after it, and an open
// quote is closed.
std::string closeLastLine(std::string_view text) {
  std::size_t pos = 0;
  IniLine line, last;
  bool any = false;
  while (nextIniLine(text, pos, line)) {
    last = line;
    any = true;
  }
  std::string out(text);
  if (!any) return out;
  if (last.openEscape == IniLine::lastByte) {
    out.pop_back();
    if (!last.openQuote) out += "\"\"";
  }
  if (last.openQuote)
    out += '"';
  else if (last.openEscape == IniLine::lineBreak)
    out += out.back() == '\r' ? "\n\n" : "\n";  // a lone CR that a backslash took would take an LF too
  return out;
}

}  // namespace

std::string iniEscapeValue(std::string_view value) {
  std::string s(value);
  if (s.find('\0') != std::string::npos)
    s = "@String(" + s + ")";
  else if (!s.empty() && s[0] == '@')
    s = "@" + s;
  std::string out;
  bool needsQuotes = false, escapeNextIfHexDigit = false;
  for (const char c : s) {
    const auto u = static_cast<uint8_t>(c);
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    if (escapeNextIfHexDigit && hexValue(c) >= 0) {
      char text[8];
      std::snprintf(text, sizeof text, "\\x%x", u);
      out += text;
      continue;
    }
    escapeNextIfHexDigit = false;
    switch (c) {
      case '\0':
        out += "\\0";
        escapeNextIfHexDigit = true;
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '"':
      case '\\':
        out += '\\';
        out += c;
        break;
      default:
        if (u <= 0x1F) {
          char text[8];
          std::snprintf(text, sizeof text, "\\x%x", u);
          out += text;
          escapeNextIfHexDigit = true;
        } else {
          out += c;  // UTF-8 (and any other byte) as it is
        }
    }
  }
  if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = "\"" + out + "\"";
  return out;
}

std::string iniUnescapeValue(std::string_view raw) {
  bool isList = false;
  return textOfValue(readValue(raw, isList));
}

SettingsMap parseSettingsText(std::string_view text) {
  return parseGroupText(text, kGroup);
}

SettingsMap parseGroupText(std::string_view text, std::string_view group) {
  SettingsMap values;
  for (const LineInFile& l : linesOf(text)) {
    if (l.header || l.group != group || l.line.equals == std::string_view::npos) continue;
    const std::size_t valueStart = l.line.equals + 1;
    const std::string_view raw = text.substr(valueStart, l.line.start + l.line.length - valueStart);
    values[keyOf(text, l.line)] = iniUnescapeValue(raw);
  }
  return values;
}

std::string applySettingChanges(std::string_view text, const std::vector<SettingChange>& changes) {
  return applyGroupChanges(text, kGroup, changes);
}

std::string applyGroupChanges(std::string_view original, std::string_view group,
                              const std::vector<SettingChange>& changes) {
  // A last line left open by a hand edit would take in every line written after it.
  const std::string closed = closeLastLine(original);
  const std::string_view text = closed;
  const std::vector<LineInFile> lines = linesOf(text);
  // Byte ranges to replace, in file order, and what goes there.
  struct Edit {
    std::size_t from, to;
    std::string with;
  };
  std::vector<Edit> edits;
  std::string appended;  // values that have no line yet
  std::size_t insertAt = std::string_view::npos;
  bool haveGroup = false;
  for (const LineInFile& l : lines) {
    if (l.group != group) continue;
    haveGroup = true;
    insertAt = endOfPhysicalLine(text, l.line.start + l.line.length);
  }
  // The last change of a name decides.
  std::vector<SettingChange> unique;
  for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
    bool seen = false;
    for (const SettingChange& u : unique) seen = seen || u.name == c->name;
    if (!seen) unique.insert(unique.begin(), *c);
  }
  for (const SettingChange& change : unique) {
    const LineInFile* last = nullptr;
    for (const LineInFile& l : lines) {
      if (l.header || l.group != group || l.line.equals == std::string_view::npos) continue;
      if (keyOf(text, l.line) != change.name) continue;
      if (last)
        edits.push_back(
            {last->line.start, endOfPhysicalLine(text, last->line.start + last->line.length), ""});
      last = &l;
    }
    const std::string newLine = change.value ? change.name + "=" + iniEscapeValue(*change.value) : "";
    if (last) {
      if (change.value)
        edits.push_back({last->line.start, last->line.start + last->line.length, newLine});
      else
        edits.push_back(
            {last->line.start, endOfPhysicalLine(text, last->line.start + last->line.length), ""});
    } else if (change.value) {
      appended += newLine + "\n";
    }
  }
  std::string out;
  std::size_t at = 0;
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
  const auto copyUpTo = [&](std::size_t to) {
    if (to > at) out.append(text.substr(at, to - at));
    at = std::max(at, to);
  };
  bool inserted = appended.empty();
  for (const Edit& e : edits) {
    if (!inserted && insertAt <= e.from) {
      copyUpTo(insertAt);
      if (!out.empty() && out.back() != '\n') out += '\n';
      out += appended;
      inserted = true;
    }
    copyUpTo(e.from);
    out += e.with;
    at = std::max(at, e.to);
  }
  if (!inserted && haveGroup) {
    copyUpTo(insertAt);
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += appended;
    inserted = true;
  }
  copyUpTo(text.size());
  if (!inserted) {
    if (!out.empty() && out.back() != '\n') out += '\n';
    if (!out.empty()) out += '\n';
    out += '[';
    out += group;
    out += "]\n";
    out += appended;
  }
  return out;
}

std::string settingsFilePath() {
  const std::string home = configHome();
  if (home.empty()) return "";
  return home + "/Hollowpine/Purlgate.conf";
}

SettingsMap readSettingsFile(const std::string& path) {
  return readSettingsGroup(path, kGroup);
}

SettingsMap readSettingsGroup(const std::string& path, std::string_view group) {
  if (path.empty()) return {};
  const Result<std::vector<uint8_t>> bytes = readFileBytes(path, kMaxSettingsFile);
  if (!bytes) return {};
  return parseGroupText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), group);
}

SettingsMap readSettings() {
  return readSettingsFile(settingsFilePath());
}

Status writeSettingsFile(const std::string& path, const std::vector<SettingChange>& changes) {
  return writeSettingsGroup(path, kGroup, changes);
}

namespace {

// A file the user made read-only keeps what it holds.
bool isReadOnly(const std::string& target) {
  struct stat st {};
  return ::stat(target.c_str(), &st) == 0 &&
         ((st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0);
}

}  // namespace

Status writeSettingsGroup(const std::string& path, std::string_view group,
                          const std::vector<SettingChange>& changes) {
  if (path.empty()) return fileWriteError(ENOENT);
  const Result<std::string> target = outputTarget(path);
  if (!target) return target.error();
  const Result<std::vector<uint8_t>> read = readFileBytes(*target, kMaxSettingsFile);
  const int readError = read ? 0 : read.error().sysErrno;
  if (readError != 0 && readError != ENOENT) return read.error();  // never overwrite what we could not read
  if (readError == ENOENT) {
    // Make the folders that are missing (private to the user, as the rest of the configuration).
    for (std::size_t slash = target->find('/', 1); slash != std::string::npos;
         slash = target->find('/', slash + 1)) {
      const std::string folder = target->substr(0, slash);
      if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fileWriteError(errno);
    }
  } else if (isReadOnly(*target)) {
    return fileWriteError(EROFS);
  }
  const std::vector<uint8_t> none;
  const std::vector<uint8_t>& bytes = read ? *read : none;
  const std::string text = applyGroupChanges(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), group, changes);
  return writeFileBytes(*target, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

Status checkSettingsStorable(const std::string& path) {
  if (path.empty()) return fileWriteError(ENOENT);
  const Result<std::string> found = outputTarget(path);
  if (!found) return found.error();
  const std::string& target = *found;
  const Result<std::size_t> checked = checkFileForReading(target, kMaxSettingsFile);
  const int readError = checked ? 0 : checked.error().sysErrno;
  if (readError != 0 && readError != ENOENT) return checked.error();
  const std::size_t size = checked ? *checked : 0;
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : target.substr(0, slash);
  if (readError == 0) {
    if (isReadOnly(target)) return fileWriteError(EROFS);
  } else if (::access(folder.c_str(), F_OK) != 0) {
    return success();  // the folder is made by the store
  }
  // A trial write of what the store would write, a little more than the file holds now.
  std::string trial = folder + "/.purlgate-settings-XXXXXX";
  const int fd = ::mkstemp(trial.data());
  if (fd < 0) return fileWriteError(errno);
  const std::vector<char> bytes(size + 64, '\n');
  int error = 0;
  std::size_t done = 0;
  while (error == 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : ENOSPC;
    else
      done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  ::unlink(trial.c_str());
  if (error != 0) return fileWriteError(error);
  return success();
}

std::string settingsNotStoredText(const std::string& path, const Status& stored) {
  if (stored) return std::string();
  if (stored.error().sysErrno == EROFS)
    return printableName(path) + " is read-only: the settings were not stored";
  return printableName(path) + ": the settings were not stored: " + errorText(stored.error());
}

Status writeSettings(const std::vector<SettingChange>& changes) {
  return writeSettingsFile(settingsFilePath(), changes);
}

}  // namespace purlgate
