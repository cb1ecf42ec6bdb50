// SPDX-License-Identifier: GPL-3.0-or-later
// A main() for the fuzz targets where there is no libFuzzer (g++): feeds every file named on the command
// line, and every regular file in a folder named there, once to LLVMFuzzerTestOneInput, in name order.
// The tests run each target over its seeds this way under the sanitizers; a fault aborts the run.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

// libFuzzer's own default for -max_len is far below this; a seed larger than this is a mistake.
constexpr std::uintmax_t kMaxSeedBytes = 16u << 20;

// Prints a name with its control characters made harmless.
std::string printable(const std::string& name) {
  std::string out;
  for (const unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool readSeed(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxSeedBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && bytes.size() == size;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg, ec))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
      if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", printable(arg.string()).c_str(), ec.message().c_str());
        return 2;
      }
    } else {
      seeds.push_back(arg);
    }
  }
  std::sort(seeds.begin(), seeds.end());
  if (seeds.empty()) {
    std::fprintf(stderr, "no seeds given\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  for (const auto& seed : seeds) {
    if (!readSeed(seed, bytes)) {
      std::fprintf(stderr, "cannot read the seed %s (not a regular file of at most %ju bytes)\n",
                   printable(seed.string()).c_str(), kMaxSeedBytes);
      return 2;
    }
    // libFuzzer hands over a heap block of exactly the input's size (never null, even when empty); so
    // does this, so that the address sanitizer catches a read one past the end.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    LLVMFuzzerTestOneInput(exact.get(), bytes.size());
  }
  std::printf("%zu seeds replayed\n", seeds.size());
  return 0;
}
