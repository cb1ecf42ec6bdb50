// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program as a knitter feels it, offscreen: the time from starting the program to the
// configuration dialog shown, and from choosing a pattern of 383 stitches x 2000 rows to its picture shown.
// Wall-clock medians; the machine may be shared, so repeat and compare with care.
//
//   purlgate_desktop_bench INPUT-FOLDER [ROUNDS]
//
// The patterns are knit-383.png and knit-383-24.bmp, made by bench/make_inputs.sh; they are chosen in turn,
// so that every choice loads and draws a pattern afresh.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "formdeck/dialog_run.h"
#include "formdeck/engine.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "ui/program.h"

namespace {

using namespace purlgate;
using formdeck::DialogProbe;
using formdeck::TestDriver;

constexpr int kCancel = 2, kBrowse = 1012, kPicture = 1001;
constexpr double kStartGoalMs = 300, kPatternGoalMs = 50;

double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void startApplication() {
  purlgate::formdeck::routeCoreMessages();
  registerProgramFunctions();
}

// The child started by startTimes: the program's own start with "--simulate", which shows the configuration
// dialog first; the moment it is shown and painted goes to the parent through fd, and the dialog is
// cancelled.
int startChild(int fd, char* self) {
  int argc = 1;
  char* argv[] = {self, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName("Purlgate");
  QApplication::setOrganizationName("Hollowpine");
  startApplication();
  TestDriver driver;
  driver.onDialog("Configuration", [&](DialogProbe& d) {
    QCoreApplication::processEvents();  // its first paint
    const double shown = nowMs();
    if (write(fd, &shown, sizeof shown) != sizeof shown) std::_Exit(3);
    d.press(kCancel);
  });
  const char* args[] = {"purlgate", "--simulate"};
  runProgram(2, args);
  return 0;
}

// From fork to the configuration dialog shown, in a process of its own each round: the loading of the
// libraries, Qt's start, the settings, the cable search and the dialog.
std::vector<double> startTimes(const char* self, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) break;
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFds[0]);
      const std::string fd = std::to_string(pipeFds[1]);
      execl(self, self, "--start-child", fd.c_str(), static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    close(pipeFds[1]);
    double shown = 0;
    const bool got = read(pipeFds[0], &shown, sizeof shown) == sizeof shown;
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got) times.push_back(shown - start);
  }
  return times;
}

// In this process: the main dialog open, Browse pressed with the file dialog answered by the next
// pattern, until its picture is in the field and painted.
std::vector<double> patternTimes(const std::vector<std::string>& patterns, int rounds) {
  std::vector<double> times;
  Bag* app = bagOpen("desktopbench:main");
  TestDriver driver;
  std::vector<formdeck::FileDialogAnswer> answers;
  for (int i = 0; i <= rounds; ++i) answers.push_back({true, patterns[i % patterns.size()], 1});
  driver.answerFileDialogs(answers);
  driver.onDialog("Purlgate", [&](DialogProbe& d) {
    QWidget* frame = dlgCtlWindow(d.run().controlById(kPicture));
    for (int i = 0; i <= rounds; ++i) {
      const int before = pictureFieldInfo(frame).loads;
      const double start = nowMs();
      d.press(kBrowse);
      const bool loaded = d.waitUntil([&] {
        const PictureFieldInfo info = pictureFieldInfo(frame);
        return info.loads > before && info.hasPicture;
      });
      frame->repaint();
      const double shown = nowMs();
      if (!loaded) {
        std::fprintf(stderr, "purlgate_desktop_bench: %s was not shown\n",
                     patterns[i % patterns.size()].c_str());
        break;
      }
      if (i > 0) times.push_back(shown - start);  // the first warms the caches
    }
    d.run().done(kCancel);
  });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  bagClose(app);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--start-child") return startChild(std::atoi(argv[2]), argv[0]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: purlgate_desktop_bench INPUT-FOLDER [ROUNDS]\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const std::vector<std::string> patterns = {dir + "knit-383.png", dir + "knit-383-24.bmp"};
  for (const std::string& p : patterns)
    if (!std::filesystem::is_regular_file(p)) {
      std::fprintf(stderr, "purlgate_desktop_bench: no %s (run bench/make_inputs.sh first)\n", p.c_str());
      return 1;
    }
  // Offscreen, with settings of its own: a first start, as a knitter's first day.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char folder[] = "/tmp/purlgate-desktop-bench-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("XDG_STATE_HOME", folder, 1);

  const std::vector<double> start = startTimes(argv[0], rounds);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  startApplication();
  const std::vector<double> pattern = patternTimes(patterns, rounds);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  std::printf("\nThe desktop program, offscreen (wall-clock medians of %d rounds):\n\n", rounds);
  std::printf("| %-52s | %8s | %-10s |\n", "From", "ms", "goal");
  std::printf("|------------------------------------------------------|----------|------------|\n");
  const double s = median(start), p = median(pattern);
  std::printf("| %-52s | %8.1f | %5.0f %-4s |\n", "start to the configuration dialog shown", s, kStartGoalMs,
              s >= 0 && s <= kStartGoalMs ? "met" : "NOT");
  std::printf("| %-52s | %8.1f | %5.0f %-4s |\n", "choosing a 383 x 2000 pattern to its picture shown", p,
              kPatternGoalMs, p >= 0 && p <= kPatternGoalMs ? "met" : "NOT");
  return 0;
}
