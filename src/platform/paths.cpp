#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// A private folder: ours, a real folder (no symbolic link), closed to others.
bool privateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string tempFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    const std::string path = std::string(runtime) + "/purlgate";
    if (privateFolder(path)) return path;
  }
  const std::string path = envOr("TMPDIR", "/tmp") + "/purlgate-" + std::to_string(getuid());
  return privateFolder(path) ? path : std::string();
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
