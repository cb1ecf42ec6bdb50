// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

namespace purlgate {

namespace {

long systemWrite(int fd, const void* data, std::size_t size) {
  return static_cast<long>(::write(fd, data, size));
}

std::atomic<WriteFn> writeFn{systemWrite};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

mode_t currentUmask() {
  // The kernel tells the umask without changing it; it may change while the program runs.
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[128];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // Elsewhere it can only be read by setting it; done once, before threads write files.
  static const mode_t mask = [] {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  return mask;
}

std::string folderPart(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

namespace {

// Opens path for reading as a regular file within the cap; the descriptor, or -errno.
int openRegularFile(const std::string& path, std::size_t cap, struct stat& st) {
  if (path.empty()) return -ENOENT;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -errno;
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  else if (!S_ISREG(st.st_mode))
    error = EINVAL;
  else if (static_cast<unsigned long long>(st.st_size) > cap)
    error = EFBIG;
  if (error == 0) return fd;
  ::close(fd);
  return -error;
}

}  // namespace

int openRegularFileForReading(const std::string& path, std::size_t cap) {
  struct stat st {};
  return openRegularFile(path, cap, st);
}

int checkRegularFile(const std::string& path, std::size_t cap, std::size_t* size) {
  struct stat st {};
  const int fd = openRegularFile(path, cap, st);
  if (fd < 0) return -fd;
  ::close(fd);
  if (size) *size = static_cast<std::size_t>(st.st_size);
  return 0;
}

int readRegularFile(const std::string& path, std::vector<uint8_t>& out, std::size_t cap) {
  out.clear();
  struct stat st {};
  const int fd = openRegularFile(path, cap, st);
  if (fd < 0) return -fd;
  Fd f{fd};
  try {
    out.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      out.clear();
      return e;
    }
    if (n == 0) break;  // the file shrank while we read it
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  // A file that grew since fstat: take no more than the cap allows.
  uint8_t probe;
  const ssize_t more = ::read(f.fd, &probe, 1);
  if (more > 0) {
    out.clear();
    return EFBIG;
  }
  return 0;
}

std::string fileErrorText(int error, std::size_t cap) {
  switch (error) {
    case EINVAL:
      return "not a regular file";
    case EFBIG:
      return "larger than " + std::to_string(cap / (1024 * 1024)) + " MiB, too large for a pattern";
    case ENOMEM:
      return "not enough memory to read the file";
    default:
      return std::strerror(error);
  }
}

std::string writeErrorText(int error) {
  return error == EINVAL ? "not a regular file" : std::strerror(error);
}

int writeFileAtomically(const std::string& path, const uint8_t* data, std::size_t size) {
  if (path.empty()) return ENOENT;
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;

  const std::string folder = folderPart(path);
  std::random_device random;
  std::string temp;
  Fd f;
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".purlgate-%08x.tmp", static_cast<unsigned>(random()));
    temp = folder + "/" + suffix;
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (f.fd < 0 && errno != EEXIST) return errno;
  }
  if (f.fd < 0) return EEXIST;

  auto fail = [&](int error) {
    ::close(f.fd);
    f.fd = -1;
    ::unlink(temp.c_str());
    return error;
  };
  const WriteFn write = writeFn.load();
  std::size_t done = 0;
  while (done < size) {
    const long n = write(f.fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n == 0) return fail(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
  if (::fchmod(f.fd, mode) != 0) return fail(errno);
  if (::fsync(f.fd) != 0) return fail(errno);
  if (::close(f.fd) != 0) {
    f.fd = -1;
    const int e = errno;
    ::unlink(temp.c_str());
    return e;
  }
  f.fd = -1;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return e;
  }
  return 0;
}

unsigned newFileMode() {
  return 0666 & ~currentUmask();
}

WriteFn setFileWriteFunction(WriteFn fn) {
  return writeFn.exchange(fn ? fn : systemWrite);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace purlgate
