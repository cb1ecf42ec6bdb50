// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace purlgate {

namespace {

// An empty path counts as no folder. stat follows links, so a link to a folder counts as a folder.
bool isFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string programFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink neither adds a terminating zero nor reports truncation. A result that fills the
    // whole buffer may be cut, so only a shorter one is trusted.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<std::size_t>(n));
      const auto slash = path.rfind('/');
      // "/usr/bin/purlgate" gives "/usr/bin", and "/purlgate" gives "/" rather than an empty
      // string.
      return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    }
    buffer.resize(buffer.size() * 2);  // never cut the path
  }
}

std::string dataFolder() {
  // A variable naming no existing folder is ignored, and the search goes on.
  if (const char* env = std::getenv("PURLGATE_DATA_DIR"); env && isFolder(env)) return env;
  const std::string program = programFolder();
  if (!program.empty() && isFolder(program + "/../share/purlgate")) return program + "/../share/purlgate";
#ifdef PURLGATE_BUILD_DATA_DIR
  if (isFolder(PURLGATE_BUILD_DATA_DIR)) return PURLGATE_BUILD_DATA_DIR;
#endif
  return {};
}

}  // namespace purlgate
