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

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "edit/pattern_editor.h"
#include "formdeck/dialog_run.h"
#include "formdeck/engine.h"
#include "formdeck/test_driver.h"
#include "itembag/itembag.h"
#include "ui/editor.h"
#include "ui/program.h"

namespace {

using namespace purlgate;
using formdeck::DialogProbe;
using formdeck::TestDriver;

constexpr int kCancel = 2, kBrowse = 1012, kPicture = 1001;
constexpr double kStartGoalMs = 300, kPatternGoalMs = 50, kStitchGoalMs = 2;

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

// A pencil stroke over a 383 x 2000 pattern at several zooms: each stitch painted is one pointer move, the
// view's redraw of what changed included (the window's posted update processed); against it, a redraw of
// the whole view. Medians in ms a stitch.
struct StrokeTimes {
  int zoom = 0;
  double stitch = -1, whole = -1;
};
std::vector<StrokeTimes> strokeTimes(const std::string& pattern) {
  std::vector<StrokeTimes> out;
  Bag* app = bagOpen("desktopbench:stroke");
  bagSetString(app, "CurrentPattern", pattern.c_str());
  TestDriver driver;
  driver.onDialog("Purlgate", [&](DialogProbe& d) {
    d.waitUntil([&] { return !d.text(1004).empty(); });
    QWidget* window = &d.run();
    d.run().resize(1000, 760);
    QWidget* frame = dlgCtlWindow(d.run().controlById(kPicture));
    QWidget* view = pictureFieldView(frame);
    const EditorView e = editorView(window);
    if (!e.pattern) return d.run().done(kCancel);
    editorAction(window, "pencil")->trigger();
    for (int zoom : {1, 4, 16, 48}) {
      setPictureFieldPixelsPerStitch(frame, zoom);
      QCoreApplication::processEvents();
      StrokeTimes t{zoom};
      std::vector<double> each, whole;
      // Along a row near the middle of what is shown.
      int line = 0, column = 0;
      pictureFieldCellAt(frame, QPoint(view->width() / 4, view->height() / 2), column, line, true);
      const int row = e.pattern->rows() - 1 - line;
      const auto send = [&](QEvent::Type type, int stitch) {
        const QPointF at = editorStitchPoint(window, row, stitch);
        QMouseEvent m(type, at, view->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &m);
      };
      send(QEvent::MouseButtonPress, column);
      QCoreApplication::processEvents();
      const int steps = std::min(60, std::max(4, view->width() / 2 / zoom));
      for (int i = 1; i <= steps; ++i) {
        const double start = nowMs();
        send(QEvent::MouseMove, column + i);
        QCoreApplication::processEvents();
        each.push_back(nowMs() - start);
      }
      send(QEvent::MouseButtonRelease, column + steps);
      QCoreApplication::processEvents();
      for (int i = 0; i < 9; ++i) {
        const double start = nowMs();
        view->repaint();
        whole.push_back(nowMs() - start);
      }
      t.stitch = median(each);
      t.whole = median(whole);
      out.push_back(t);
      editorAction(window, "undo")->trigger();
    }
    d.run().done(kCancel);
  });
  dlgDoDialog(nullptr, "Purlgate", nullptr, app);
  bagClose(app);
  return out;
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
  const std::vector<StrokeTimes> stroke = strokeTimes(patterns[0]);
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
  std::printf(
      "\nA pencil stroke over the 383 x 2000 pattern (ms a stitch, with its redraw; a whole redraw):\n\n");
  std::printf("| %-22s | %10s | %12s | %-10s |\n", "pixels a stitch", "a stitch", "whole view", "goal");
  std::printf("|------------------------|------------|--------------|------------|\n");
  for (const StrokeTimes& t : stroke)
    std::printf("| %-22d | %10.3f | %12.3f | %5.0f %-4s |\n", t.zoom, t.stitch, t.whole, kStitchGoalMs,
                t.stitch >= 0 && t.stitch <= kStitchGoalMs ? "met" : "NOT");
  return 0;
}
