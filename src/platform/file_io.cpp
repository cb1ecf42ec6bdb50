// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

namespace purlgate {

namespace {

long systemWrite(int fd, const void* data, std::size_t size) {
  return static_cast<long>(::write(fd, data, size));
}

// Atomic so setFileWriteFunction may swap it while other threads write files.
std::atomic<WriteFn> writeFn{systemWrite};

// Closes on destruction. Paths that close by hand set fd to -1 so it is not closed twice.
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

// "a/b.bmp" gives "a", "/b.bmp" gives "/", and "b.bmp" gives ".".
std::string folderPart(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

namespace {

// Opens path for reading as a regular file within the cap; the descriptor, or 0 and the errno.
int openRegularFile(const std::string& path, std::size_t cap, struct stat& st, int& error) {
  // error stays 0 until a check fails. Those checks run in order: fstat, a directory (EISDIR),
  // anything else not regular such as a FIFO (EINVAL), then the size over cap (EFBIG).
  error = 0;
  if (path.empty()) {
    error = ENOENT;
    return -1;
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return -1;
  }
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
  return -1;
}

// ENOMEM becomes noMemory and every other errno fileError. The errno travels with the error.
Error readError(int error, std::size_t cap) {
  return makeError(error == ENOMEM ? ErrorCode::noMemory : ErrorCode::fileError, fileErrorText(error, cap),
                   error);
}

}  // namespace

Error fileReadError(int error, std::size_t cap) {
  return readError(error, cap);
}

Error fileWriteError(int error) {
  return makeError(ErrorCode::fileError, writeErrorText(error), error);
}

Result<int> openFileForReading(const std::string& path, std::size_t cap) {
  struct stat st {};
  int error = 0;
  const int fd = openRegularFile(path, cap, st, error);
  if (fd < 0) return readError(error, cap);
  return fd;
}

// Opens and closes the file only to run the same checks. The size is the one seen at fstat, and
// the file may change afterwards.
Result<std::size_t> checkFileForReading(const std::string& path, std::size_t cap) {
  struct stat st {};
  int error = 0;
  const int fd = openRegularFile(path, cap, st, error);
  if (fd < 0) return readError(error, cap);
  ::close(fd);
  return static_cast<std::size_t>(st.st_size);
}

namespace {

// Reads into out[got, out.size()) until it is full or the file ends; the errno of a failed read, else 0.
int readInto(int fd, std::vector<uint8_t>& out, std::size_t& got) {
  // EINTR is retried. An early end of file still returns 0 with got below out.size(), so callers
  // trim to got.
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;  // the file shrank while we read it
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

Result<std::vector<uint8_t>> readChecked(const std::string& path, std::size_t cap, std::size_t headBytes,
                                         const FileHeadCheck* check) {
  struct stat st {};
  int error = 0;
  const int fd = openRegularFile(path, cap, st, error);
  if (fd < 0) return readError(error, cap);
  Fd f{fd};
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  std::vector<uint8_t> out;
  std::size_t got = 0;
  // Runs only when a check is given and holds a callable.
  if (check && *check) {
    // The head is read into a buffer of its own size: the room for the whole file is only made once the
    // head has been found acceptable.
    try {
      // A 10-byte file with headBytes 512 allocates and reads only 10 bytes.
      out.resize(std::min(headBytes, size));
    } catch (const std::bad_alloc&) {
      return readError(ENOMEM, cap);
    }
    if (const int e = readInto(f.fd, out, got); e != 0) return readError(e, cap);
    // The check sees the bytes actually read and the size from fstat. Its own error is passed on
    // unchanged.
    if (Status looked = (*check)(std::span<const uint8_t>(out.data(), got), size); !looked)
      return std::move(looked.error());
  }
  try {
    // got never exceeds size here, so this is size. resize keeps the head already read, and the
    // next readInto continues at got.
    out.resize(std::max(size, got));
  } catch (const std::bad_alloc&) {
    return readError(ENOMEM, cap);
  }
  if (const int e = readInto(f.fd, out, got); e != 0) return readError(e, cap);
  // Trims to what was read when the file shrank.
  out.resize(got);
  // A file that grew since fstat: take no more than the cap allows.
  uint8_t probe;
  const ssize_t more = ::read(f.fd, &probe, 1);
  // Any growth after fstat is refused with EFBIG, even when the new size would still fit the cap.
  if (more > 0) return readError(EFBIG, cap);
  return out;
}

}  // namespace

Result<std::vector<uint8_t>> readFileBytes(const std::string& path, std::size_t cap) {
  return readChecked(path, cap, 0, nullptr);
}

Result<std::vector<uint8_t>> readFileBytes(const std::string& path, std::size_t cap, std::size_t headBytes,
                                           const FileHeadCheck& check) {
  return readChecked(path, cap, headBytes, &check);
}

std::string fileErrorText(int error, std::size_t cap) {
  switch (error) {
    case EINVAL:
      return "not a regular file";
    case EFBIG:
      // Whole MiB by integer division: a cap of 16 MiB prints 16, and a cap under 1 MiB prints 0.
      return "larger than " + std::to_string(cap / (1024 * 1024)) + " MiB, too large for a pattern";
    case ENOMEM:
      return "not enough memory to read the file";
    default:
      return std::strerror(error);
  }
}

std::string writeErrorText(int error) {
  switch (error) {
    case EINVAL:
      return "not a regular file";
    case EROFS:
      return "the file is read-only: it was left as it is";
    case ELOOP:
      return "a link that is not followed (it is not your own, lies in a folder others can write to, or "
             "leads to another user's file)";
    default:
      return std::strerror(error);
  }
}

namespace {

// outputTarget's steps: 0 or the errno that refuses the link.
int findOutputTarget(const std::string& path, std::string& target) {
  // A missing path or one that is no link is used as given.
  target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
  const std::string folder = folderPart(path);
  struct stat inFolder {};
  // A link is followed only when the user owns it and the folder holding it. That folder must also
  // have no group or other write bit: a folder of mode 0775 refuses.
  if (st.st_uid != ::getuid() || ::stat(folder.c_str(), &inFolder) != 0 || inFolder.st_uid != ::getuid() ||
      (inFolder.st_mode & 022) != 0)
    return ELOOP;
  char* resolved = ::realpath(path.c_str(), nullptr);
  // A dangling link gives EINVAL, so no file is created at its far end.
  if (!resolved) return errno == ENOENT ? EINVAL : errno;
  target = resolved;
  std::free(resolved);
  // The resolved target must be a regular file owned by the user.
  if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return EINVAL;
  if (st.st_uid != ::getuid()) return ELOOP;
  return 0;
}

int findOutputFile(const std::string& path, std::string& target) {
  if (path.empty()) return ENOENT;
  if (const int linkError = findOutputTarget(path, target); linkError != 0) return linkError;
  struct stat old {};
  // A target that does not exist yet is accepted; it will be created.
  if (::stat(target.c_str(), &old) != 0) return 0;
  if (!S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
  // A file the user made read-only keeps what it holds (root may write anything: the mode decides).
  if ((old.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0) return EROFS;
  return 0;
}

}  // namespace

Result<std::string> outputTarget(const std::string& path) {
  std::string target;
  if (const int error = findOutputTarget(path, target); error != 0) return fileWriteError(error);
  return target;
}

Result<std::string> outputFile(const std::string& path) {
  std::string target;
  if (const int error = findOutputFile(path, target); error != 0) return fileWriteError(error);
  return target;
}

namespace {

int writeAtomically(const std::string& requested, const uint8_t* data, std::size_t size) {
  std::string path;
  if (const int refused = findOutputFile(requested, path); refused != 0) return refused;
  struct stat old {};
  // When the file exists, its permission bits carry over to the replacement.
  const bool exists = ::stat(path.c_str(), &old) == 0;

  const std::string folder = folderPart(path);
  std::random_device random;
  std::string temp;
  Fd f;
  // The temporary file lies in the target's own folder so the rename stays on one file system.
  // O_EXCL with O_NOFOLLOW refuses any existing name, links included. Only EEXIST leads to a new
  // random name, up to 100 tries.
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
  // Loaded once, so a swap during this write cannot mix two functions in one file.
  const WriteFn write = writeFn.load();
  std::size_t done = 0;
  while (done < size) {
    const long n = write(f.fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    // A write that makes no progress would loop for ever, so it counts as a full disk.
    if (n == 0) return fail(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
  if (::fchmod(f.fd, mode) != 0) return fail(errno);
  // The data reaches the disk before the rename makes it visible under the real name.
  if (::fsync(f.fd) != 0) return fail(errno);
  // close can report a delayed write error. fd is cleared before unlink so Fd does not close it
  // again.
  if (::close(f.fd) != 0) {
    f.fd = -1;
    const int e = errno;
    ::unlink(temp.c_str());
    return e;
  }
  f.fd = -1;
  // rename replaces the old file in one step. On failure the old file is untouched and the
  // temporary one is removed.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return e;
  }
  return 0;
}

}  // namespace

Status writeFileBytes(const std::string& path, const uint8_t* data, std::size_t size) {
  const int error = writeAtomically(path, data, size);
  if (error != 0) return fileWriteError(error);
  return success();
}

unsigned newFileMode() {
  // With a umask of 022 this gives 0644.
  return 0666 & ~currentUmask();
}

WriteFn setFileWriteFunction(WriteFn fn) {
  // A null function restores the system write. The previous function is returned so it can be put
  // back.
  return writeFn.exchange(fn ? fn : systemWrite);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // Either path failing stat gives false. stat follows links, so a link and its target count as
  // the same file.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace purlgate
