// SPDX-License-Identifier: GPL-3.0-or-later
// Side by side with the well-known decoders: the same pictures, held in memory, read by our readers (the
// whole call from file bytes to the finished stitch image, colour numbering and statistics included) and
// decoded by libpng, libspng and stb_image to their own native pixels. Prints one table of medians.
//
//   purlgate_peers INPUT-FOLDER [ROUNDS] [PURLGATE-CLI]
//
// The inputs are made by bench/make_inputs.sh. With the command-line tool given, its peak memory for
// "sti" on the largest picture of each kind is measured too.
#include <fcntl.h>
#include <png.h>
#include <spng.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_PNM
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "../lace_image.h"
#include "patterns/loader.h"
#include "patterns/reader_io.h"
#include "patterns/readers/readers.h"
#include "patterns/sti_image.h"
#include "patterns/sti_to_bmp.h"
#include "platform/file_io.h"

namespace {

using namespace purlgate;
using Bytes = std::vector<uint8_t>;

int gRounds = 7;

// CPU time of this thread in milliseconds: on a shared machine, time spent waiting for a core is not
// counted, while page faults and the rest of the work are.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Median CPU time of the rounds, in milliseconds; one untimed round first warms caches and the allocator.
double medianMs(const std::function<bool()>& run) {
  if (!run()) return -1;
  std::vector<double> t;
  for (int i = 0; i < gRounds; ++i) {
    const double start = cpuMs();
    if (!run()) return -1;
    t.push_back(cpuMs() - start);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Medians of several runs measured in turn, round after round, so that a ratio between them is not skewed by
// the load of a shared machine changing between one measurement and the next. -1 for a run that fails.
std::vector<double> mediansInTurn(const std::vector<std::function<bool()>>& runs) {
  std::vector<std::vector<double>> t(runs.size());
  std::vector<bool> ok(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) ok[i] = runs[i]();
  for (int round = 0; round < gRounds; ++round) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (!ok[i]) continue;
      const double start = cpuMs();
      ok[i] = runs[i]();
      t[i].push_back(cpuMs() - start);
    }
  }
  std::vector<double> medians;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::sort(t[i].begin(), t[i].end());
    medians.push_back(ok[i] ? t[i][t[i].size() / 2] : -1);
  }
  return medians;
}

// --- Our readers -------------------------------------------------------------------------------------------

bool ours(const PatternReader& reader, Bytes& file) {
  uint8_t* image = nullptr;
  uint32_t size = 0;
  reader.run(nullptr, &image, &size, "bench", file.data(), static_cast<uint32_t>(file.size()));
  const bool ok = image != nullptr;
  freeStiImage(image);
  return ok;
}

bool ours(PatternReaderFn reader, Bytes& file) {
  uint8_t* image = nullptr;
  uint32_t size = 0;
  reader(nullptr, &image, &size, "bench", file.data(), static_cast<uint32_t>(file.size()));
  const bool ok = image != nullptr;
  freeStiImage(image);
  return ok;
}

// --- Peers -------------------------------------------------------------------------------------------------

struct MemoryReader {
  const Bytes* file;
  std::size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* m = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (m->file->size() - m->pos < n) png_error(png, "short");
  std::memcpy(out, m->file->data() + m->pos, n);
  m->pos += n;
}

// libpng at its native pixel format (no transformations), interlaced pictures put together by libpng.
bool libpng(const Bytes& file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader m{&file, 0};
  Bytes pixels;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &m, readFromMemory);
  png_read_info(png, info);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t stride = png_get_rowbytes(png, info);
  const uint32_t height = png_get_image_height(png, info);
  pixels.resize(stride * height);
  for (uint32_t y = 0; y < height; ++y) rows.push_back(pixels.data() + y * stride);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool libspng(const Bytes& file) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, file.data(), file.size());
  std::size_t n = 0;
  bool ok = spng_decoded_image_size(ctx, SPNG_FMT_PNG, &n) == 0;
  if (ok) {
    Bytes pixels(n);
    ok = spng_decode_image(ctx, pixels.data(), n, SPNG_FMT_PNG, 0) == 0;
  }
  spng_ctx_free(ctx);
  return ok;
}

bool stb(const Bytes& file) {
  int w = 0, h = 0, n = 0;
  stbi_uc* p = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 0);
  stbi_image_free(p);
  return p != nullptr;
}

// --- Floors ------------------------------------------------------------------------------------------------

// The image data of a PNG joined; inflating it is the least any decoder must do.
Bytes joinedIdat(const Bytes& file) {
  Bytes out;
  for (std::size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t n =
        (uint32_t{file[pos]} << 24) | (file[pos + 1] << 16) | (file[pos + 2] << 8) | file[pos + 3];
    if (std::memcmp(&file[pos + 4], "IDAT", 4) == 0)
      out.insert(out.end(), file.begin() + pos + 8, file.begin() + pos + 8 + n);
    pos += 12 + std::size_t{n};
  }
  return out;
}

// Bytes of the filtered image data of a PNG, from its header, with room for interlacing.
std::size_t rawPngBytes(const Bytes& file) {
  if (file.size() < 33) return 0;
  auto u32 = [&](std::size_t p) {
    return (uint32_t{file[p]} << 24) | (file[p + 1] << 16) | (file[p + 2] << 8) | file[p + 3];
  };
  const std::size_t width = u32(16), height = u32(20), depth = file[24], type = file[25];
  const std::size_t samples = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
  return height * (1 + (width * samples * depth + 7) / 8) * 9 / 8 + 1024;
}

// Bytes of the picture as a decoder gives it in its own pixels (rows of samples, no filter bytes).
std::size_t decodedPngBytes(const Bytes& file) {
  if (file.size() < 33) return 0;
  auto u32 = [&](std::size_t p) {
    return (uint32_t{file[p]} << 24) | (file[p + 1] << 16) | (file[p + 2] << 8) | file[p + 3];
  };
  const std::size_t width = u32(16), height = u32(20), depth = file[24], type = file[25];
  const std::size_t samples = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
  return height * ((width * samples * depth + 7) / 8);
}

bool inflateFloor(const Bytes& idat, std::size_t rawSize) {
  Bytes raw(rawSize);
  uLongf n = raw.size();
  return uncompress(raw.data(), &n, idat.data(), static_cast<uLong>(idat.size())) == Z_OK;
}

// Plain copy of the picture's pixel bytes.
bool memcpyFloor(const Bytes& file) {
  Bytes copy(file.size());
  std::memcpy(copy.data(), file.data(), file.size());
  volatile uint8_t sink = copy[copy.size() / 2];
  (void)sink;
  return true;
}

// --- Whole process: peak memory of the command-line tool ---------------------------------------------------

// The tool is started by GNU time, a small process: a child forked from this one would count this
// process's own memory (the pictures it holds) in its peak.
long peakKbOf(const std::string& cli, const std::string& in, const std::string& out) {
  char report[] = "/tmp/purlgate-peak-XXXXXX";
  const int fd = mkstemp(report);
  if (fd < 0) return -1;
  close(fd);
  const pid_t pid = fork();
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
    if (in.empty())  // the tool doing nothing: what any run of it takes
      execl("/usr/bin/time", "time", "-f", "%M", "-o", report, cli.c_str(), "--version",
            static_cast<char*>(nullptr));
    else
      execl("/usr/bin/time", "time", "-f", "%M", "-o", report, cli.c_str(), "sti", in.c_str(), out.c_str(),
            static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  long kb = -1;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    if (std::FILE* f = std::fopen(report, "r")) {
      if (std::fscanf(f, "%ld", &kb) != 1) kb = -1;
      std::fclose(f);
    }
  }
  unlink(report);
  return kb;
}

// One run of the tool with these arguments, started by GNU time as peakKbOf does: its CPU time (with that of
// time, a small process) from the rusage of the wait, its peak memory from time's report, its exit status.
struct CliRun {
  double cpuMs = -1;
  long peakKb = -1;
  int status = -1;
};

CliRun runCli(const std::string& cli, const std::vector<std::string>& args) {
  CliRun run;
  char report[] = "/tmp/purlgate-peak-XXXXXX";
  const int fd = mkstemp(report);
  if (fd < 0) return run;
  close(fd);
  std::vector<std::string> words = {"time", "-f", "%M", "-o", report, cli};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execv("/usr/bin/time", argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (std::FILE* f = std::fopen(report, "r")) {
      // time reports the exit status of a command that fails on the line before the figure.
      char line[256];
      while (std::fgets(line, sizeof line, f)) std::sscanf(line, "%ld", &run.peakKb);
      std::fclose(f);
    }
  }
  unlink(report);
  return run;
}

// The tool refusing a picture that is too large, against the tool doing nothing (--version), run in turn:
// medians of the CPU time and of the peak memory above it.
void refusalRow(const std::string& cli, const char* what, const std::vector<std::string>& args) {
  std::vector<double> cpu, idleCpu;
  std::vector<long> peak, idlePeak;
  int status = -1;
  for (int i = 0; i < gRounds; ++i) {
    const CliRun idle = runCli(cli, {"--version"});
    const CliRun run = runCli(cli, args);
    idleCpu.push_back(idle.cpuMs), idlePeak.push_back(idle.peakKb);
    cpu.push_back(run.cpuMs), peak.push_back(run.peakKb);
    status = run.status;
  }
  auto median = [](auto v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double ms = median(cpu) - median(idleCpu);
  const long kb = median(peak) - median(idlePeak);
  std::printf("  %-34s %6.1f ms CPU, %6ld KB peak above --version (%5.1f ms, %6ld KB); exit %d  %s\n", what,
              ms, kb, median(idleCpu), median(idlePeak), status,
              status == 1 && ms <= 5 && kb <= 1024 ? "met" : "NOT");
}

Bytes load(const std::string& path) {
  Result<Bytes> b = readFileBytes(path);
  if (!b) {
    std::fprintf(stderr, "purlgate_peers: cannot read %s (run bench/make_inputs.sh first)\n", path.c_str());
    std::exit(1);
  }
  return std::move(*b);
}

void row(const char* name, double ourMs, const char* peerName, double peerMs, const char* floorName,
         double floorMs, double goal) {
  const double ratio = ourMs / peerMs;
  std::printf("| %-30s | %8.1f | %8.1f (%-9s) | %6.2f | %5.2f %-4s | %-7s %6.1f |\n", name, ourMs, peerMs,
              peerName, ratio, goal, ratio <= goal ? "met" : "NOT", floorName, floorMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: purlgate_peers INPUT-FOLDER [ROUNDS] [PURLGATE-CLI]\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  if (argc > 2) gRounds = std::max(1, std::atoi(argv[2]));
  const std::string cli = argc > 3 ? argv[3] : "";
  // For profiling: "purlgate_peers FOLDER ROUNDS - FILE" reads only that file, ROUNDS times.
  if (argc > 4) {
    Bytes file = load(dir + argv[4]);
    const std::string name = argv[4];
    const PatternReader reader = findPatternReader(name.substr(name.rfind('.') + 1));
    if (!reader) return 2;
    for (int i = 0; i < gRounds; ++i) ours(reader, file);
    return 0;
  }

  std::printf(
      "Medians of %d rounds, milliseconds of CPU time (time waiting for a core is not counted), pictures\n"
      "in memory. The machine may be shared: compare the ratios, measured in the same run, not the "
      "times.\n",
      gRounds);

  // Each table: PNG against the better of libpng and libspng, bitmaps against stb_image, Netpbm against our
  // own bitmap of the same picture (stb numbers no colours and keeps no statistics).
  enum class Peer { png, stb, ourBmp };
  struct Input {
    const char* name;
    const char* file;
    Peer peer;
    double goal;
    const char* bmp;  // for Peer::ourBmp
  };
  auto table = [&](const char* title, const std::vector<Input>& inputs) {
    std::printf("\n%s\n\n", title);
    std::printf("| %-30s | %8s | %-20s | %6s | %-10s | %-14s |\n", "Input", "ours", "best peer", "ratio",
                "goal", "floor");
    std::printf(
        "|--------------------------------|----------|----------------------|--------|------------|------"
        "----------|\n");
    for (const Input& in : inputs) {
      Bytes file = load(dir + in.file);
      const std::string name = in.file;
      const PatternReader reader = findPatternReader(name.substr(name.rfind('.') + 1));
      if (in.peer == Peer::png) {
        const std::vector<double> m =
            mediansInTurn({[&] { return ours(reader, file); }, [&] { return libpng(file); },
                           [&] { return libspng(file); }});
        const Bytes idat = joinedIdat(file);
        const std::size_t raw = rawPngBytes(file);
        const double floor = medianMs([&] { return inflateFloor(idat, raw); });
        row(in.name, m[0], m[1] <= m[2] ? "libpng" : "libspng", std::min(m[1], m[2]), "inflate", floor,
            in.goal);
      } else if (in.peer == Peer::stb) {
        const std::vector<double> m =
            mediansInTurn({[&] { return ours(reader, file); }, [&] { return stb(file); }});
        row(in.name, m[0], "stb_image", m[1], "memcpy", medianMs([&] { return memcpyFloor(file); }), in.goal);
      } else {
        Bytes bmp = load(dir + in.bmp);
        const std::vector<double> m =
            mediansInTurn({[&] { return ours(reader, file); }, [&] { return ours(ReadBmp, bmp); }});
        row(in.name, m[0], "our BMP", m[1], "stb", medianMs([&] { return stb(file); }), in.goal);
      }
    }
  };
  table("Photo-like pictures (plasma over a gradient with noise; 4000 x 4000 unless said):",
        {{"RGB PNG", "photo-4000.png", Peer::png, 1.0, nullptr},
         {"palette PNG (216 colours)", "photo-palette-4000.png", Peer::png, 1.0, nullptr},
         {"grey PNG", "photo-grey-4000.png", Peer::png, 1.0, nullptr},
         {"Adam7 RGB PNG 2000 x 2000", "adam7-photo-2000.png", Peer::png, 1.0, nullptr},
         {"24-bit BMP", "photo-4000.bmp", Peer::stb, 1.5, nullptr},
         {"8-bit BMP (216 colours)", "photo-palette-4000.bmp", Peer::stb, 1.0, nullptr},
         {"P6 PPM (peer: our 24-bit BMP)", "photo-4000.ppm", Peer::ourBmp, 1.1, "photo-4000.bmp"},
         {"P5 PGM (peer: our 8-bit BMP)", "photo-4000.pgm", Peer::ourBmp, 1.1, "photo-grey-4000.bmp"}});
  table("Full-colour pictures without noise (4000 x 3000; more than 256 colours, read twice):",
        {{"smooth render RGB PNG", "smooth-4000x3000.png", Peer::png, 1.0, nullptr},
         {"gradient RGB PNG", "gradient-4000x3000.png", Peer::png, 1.0, nullptr},
         {"Adam7 smooth render RGB PNG", "adam7-smooth-4000x3000.png", Peer::png, 1.0, nullptr}});
  table("Charts (256 colours in cells of 7 x 5 pixels; 4000 x 4000 unless said):",
        {{"RGB PNG", "rgb-4000.png", Peer::png, 1.0, nullptr},
         {"palette PNG (256 entries)", "palette-4000.png", Peer::png, 1.0, nullptr},
         {"grey PNG", "grey-4000.png", Peer::png, 1.0, nullptr},
         {"Adam7 RGB PNG 2000 x 2000", "adam7-2000.png", Peer::png, 1.0, nullptr},
         {"24-bit BMP", "rgb-4000.bmp", Peer::stb, 1.5, nullptr},
         {"8-bit BMP", "palette-4000.bmp", Peer::stb, 1.0, nullptr},
         {"P6 PPM (peer: our 24-bit BMP)", "rgb-4000.ppm", Peer::ourBmp, 1.1, "rgb-4000.bmp"},
         {"P5 PGM (peer: our 8-bit BMP)", "grey-4000.pgm", Peer::ourBmp, 1.1, "grey-4000.bmp"}});
  table("Knitting patterns (383 stitches x 2000 rows, 5 colours in motifs):",
        {{"palette PNG", "knit-383.png", Peer::png, 1.0, nullptr},
         {"RGB PNG", "knit-383-rgb.png", Peer::png, 1.0, nullptr},
         {"4-bit BMP", "knit-383.bmp", Peer::stb, 1.0, nullptr},
         {"24-bit BMP", "knit-383-24.bmp", Peer::stb, 1.5, nullptr},
         {"P6 PPM (peer: our 24-bit BMP)", "knit-383.ppm", Peer::ourBmp, 1.1, "knit-383-24.bmp"}});

  std::printf("\nOther:\n\n");
  // The pattern picture of a large lace pattern against filling its bytes.
  {
    const uint32_t rows = 800, stitches = 500;
    StiPtr image = makeBenchLaceImage(rows, stitches);
    const uint32_t size = static_cast<uint32_t>(stiImageSize(rows, stitches));
    uint32_t pictureSize = 0;
    auto draw = [&] {
      uint8_t* out = nullptr;
      const bool ok = StiToBmp(nullptr, &out, &pictureSize, nullptr, image.get(), size, 0) == 0;
      std::free(out);
      return ok;
    };
    draw();  // the picture's size, for the fill
    const std::vector<double> m = mediansInTurn({draw, [&] {
                                                   uint8_t* out =
                                                       static_cast<uint8_t*>(std::malloc(pictureSize));
                                                   std::memset(out, 255, pictureSize);
                                                   volatile uint8_t sink = out[pictureSize / 2];
                                                   (void)sink;
                                                   std::free(out);
                                                   return true;
                                                 }});
    row("StiToBmp 800 x 500 lace", m[0], "memset", m[1], "-", 0, 4.0);
  }

  // Linear in pixels: milliseconds per million pixels should stay level.
  std::printf("\nTime per million pixels as the picture grows (chart RGB PNG, 24-bit BMP):\n");
  for (int n : {500, 1000, 2000, 4000}) {
    Bytes png = load(dir + "rgb-" + std::to_string(n) + ".png");
    Bytes bmp = load(dir + "rgb-" + std::to_string(n) + ".bmp");
    const double mp = n * double(n) / 1e6;
    const std::vector<double> m =
        mediansInTurn({[&] { return ours(ReadPng, png); }, [&] { return ours(ReadBmp, bmp); }});
    std::printf("  %4d x %-4d  PNG %7.2f ms/Mpx   BMP %7.2f ms/Mpx\n", n, n, m[0] / mp, m[1] / mp);
  }

  if (!cli.empty()) {
    char out[] = "/tmp/purlgate-peers-XXXXXX";
    const int fd = mkstemp(out);
    if (fd >= 0) close(fd);
    const long idle = peakKbOf(cli, "", out);
    std::printf(
        "\nPeak memory of `purlgate-cli sti` (max RSS of the whole process) less that of the tool doing "
        "nothing\n(--version, measured beside each; %ld KB at first) against file + stitch image + 10 %%:\n",
        idle);
    for (const char* f :
         {"photo-4000.png", "adam7-photo-2000.png", "smooth-4000x3000.png", "adam7-smooth-4000x3000.png",
          "gradient-4000x3000.png", "photo-palette-4000.png", "photo-grey-4000.png", "photo-4000.bmp",
          "photo-4000.ppm", "photo-4000.pgm", "rgb-4000.png", "palette-4000.png", "knit-383-rgb.png"}) {
      const std::string in = dir + f;
      Bytes b = load(in);
      // The stitch image's size from a reading in this process.
      const std::string name = f;
      uint8_t* image = nullptr;
      uint32_t imageSize = 0;
      findPatternReader(name.substr(name.rfind('.') + 1))
          .run(nullptr, &image, &imageSize, "bench", b.data(), static_cast<uint32_t>(b.size()));
      freeStiImage(image);
      const double limit = (b.size() + imageSize) * 1.1 / 1024;
      const long kb = peakKbOf(cli, in, out);
      const long idleNow = peakKbOf(cli, "", out);
      const long used = kb - idleNow;
      // What a PNG decoder holds besides the file: the picture in its own pixels.
      const std::size_t decoded = name.ends_with(".png") ? decodedPngBytes(b) / 1024 : 0;
      std::printf(
          "  %-26s %8ld KB peak - %6ld KB idle = %8ld KB, limit %8.0f KB (file %7zu KB + image %6u KB + 10 "
          "%%)  %s",
          f, kb, idleNow, used, limit, b.size() / 1024, imageSize / 1024,
          kb >= 0 && used <= limit ? "met" : "NOT");
      if (decoded) std::printf("  [libpng: file + picture %zu KB]", b.size() / 1024 + decoded);
      std::printf("\n");
    }
    unlink(out);

    std::printf(
        "\nA picture too large for a pattern (huge-6000.png: 6000 x 6000 pixels), refused from its header; "
        "goal "
        "at most 5 ms\nand 1 MB above the tool doing nothing:\n");
    const std::string huge = dir + "huge-6000.png";
    refusalRow(cli, "purlgate-cli info huge-6000.png", {"info", huge});
    refusalRow(cli, "purlgate-cli sti huge-6000.png OUT", {"sti", huge, std::string(out) + ".sti"});
  }
  return 0;
}
