// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace purlgate {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string homeFolder() {
  return envOr("HOME", "/");
}

// Makes every missing folder of path (mode 0700 for the ones it makes).
bool makeFolders(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

enum class FolderState { missing, private_, open, foreign };

// What is at path: nothing, a private folder (ours, a real folder, closed to others), one of ours that
// others could have put things into, or something that is not ours to use (a link, a file, another
// user's folder).
FolderState folderState(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? FolderState::missing : FolderState::foreign;
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return FolderState::foreign;
  return (st.st_mode & 077) == 0 ? FolderState::private_ : FolderState::open;
}

std::mutex freshMutex;
std::map<std::string, std::string> freshFolders;  // folder name we wanted -> the fresh folder used instead
std::vector<std::string> madeFolders;             // every fresh folder this process made

// A fresh folder serves this process alone: it goes at exit with what the process left in it, so that
// the runs do not pile up folders while the usual one stays taken. One that is no longer a private
// folder of ours is left alone.
void removeFreshFolders() {
  std::lock_guard<std::mutex> lock(freshMutex);
  for (const std::string& folder : madeFolders) {
    if (folderState(folder) != FolderState::private_) continue;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  madeFolders.clear();
}

// A folder of ours that was open to others may hold whatever they put there (links to files of ours
// above all), and there is no telling their entries from ours; tightening it would keep them, and
// emptying it races with them. So it is left alone and a fresh folder, made private from its first
// instant by mkdtemp, is used instead for the rest of the process. The same goes for a name that
// someone else holds.
std::string freshFolder(const std::string& wanted) {
  std::lock_guard<std::mutex> lock(freshMutex);
  const auto known = freshFolders.find(wanted);
  if (known != freshFolders.end() && folderState(known->second) == FolderState::private_)
    return known->second;
  std::string name = wanted + "-XXXXXX";
  if (!mkdtemp(name.data())) return std::string();
  static const bool removedAtExit = std::atexit(removeFreshFolders) == 0;
  (void)removedAtExit;
  freshFolders[wanted] = name;
  madeFolders.push_back(name);
  return name;
}

// The private folder at path, made when missing; "" when it cannot be had.
std::string privateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  switch (folderState(path)) {
    case FolderState::private_:
      return path;
    case FolderState::open:
    case FolderState::foreign:
      return freshFolder(path);
    case FolderState::missing:
      break;
  }
  return std::string();
}

}  // namespace

std::string tempFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    const std::string path = privateFolder(std::string(runtime) + "/purlgate");
    if (!path.empty()) return path;
  }
  return privateFolder(envOr("TMPDIR", "/tmp") + "/purlgate-" + std::to_string(getuid()));
}

std::string stateFolder() {
  const std::string path = envOr("XDG_STATE_HOME", homeFolder() + "/.local/state") + "/purlgate";
  return makeFolders(path) ? path : std::string();
}

std::string configHome() {
  return envOr("XDG_CONFIG_HOME", homeFolder() + "/.config");
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace purlgate
