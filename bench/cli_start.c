// SPDX-License-Identifier: GPL-3.0-or-later
// What a run of purlgate-cli costs before it does anything: `--version` and `info PATTERN`, in turn with a
// small C program that reads the same file whole (bench/peers/read_file.c), the CPU time (user + system,
// from wait4, to the microsecond) and the peak memory of each run. Written in C and kept small: a child's
// peak counts what it held before exec, so the runner must hold next to nothing itself.
//   purlgate_cli_start CLI READ_FILE PATTERN [RUNS]
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kMaxRuns = 200 };

static int run(char* const argv[], long* cpuMicros, long* peakKb) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    execv(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  *cpuMicros = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec +
               usage.ru_stime.tv_usec;
  *peakKb = usage.ru_maxrss;
  return 0;
}

static int byValue(const void* a, const void* b) {
  const long x = *(const long*)a, y = *(const long*)b;
  return (x > y) - (x < y);
}

static long median(long* values, int n) {
  qsort(values, (size_t)n, sizeof *values, byValue);
  return values[n / 2];
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s CLI READ_FILE PATTERN [RUNS]\n", argv[0]);
    return 2;
  }
  int runs = argc > 4 ? atoi(argv[4]) : 41;
  if (runs < 1 || runs > kMaxRuns) runs = 41;
  char* peer[] = {argv[2], argv[3], NULL};
  char* version[] = {argv[1], "--version", NULL};
  char* info[] = {argv[1], "info", argv[3], NULL};
  char* const* commands[] = {peer, version, info};
  const char* names[] = {"C program reading the file", "purlgate-cli --version", "purlgate-cli info PATTERN"};
  static long cpu[3][kMaxRuns], peak[3][kMaxRuns];
  // One warm-up of each, then the three in turn, so that a drift of the machine's speed touches all alike.
  for (int i = -1; i < runs; ++i) {
    for (int c = 0; c < 3; ++c) {
      long micros = 0, kb = 0;
      if (run(commands[c], &micros, &kb) != 0) {
        fprintf(stderr, "%s failed\n", names[c]);
        return 1;
      }
      if (i >= 0) {
        cpu[c][i] = micros;
        peak[c][i] = kb;
      }
    }
  }
  long peerCpu = median(cpu[0], runs);
  if (peerCpu < 1) peerCpu = 1;
  printf("purlgate-cli's start against a C program that reads %s (%d runs in turn, medians):\n", argv[3],
         runs);
  printf("| %-28s | %9s | %8s | %9s | %-20s |\n", "", "CPU ms", "x C", "peak MiB", "goal <= 2 x, <= 6 MiB");
  for (int c = 0; c < 3; ++c) {
    const long micros = median(cpu[c], runs), kb = median(peak[c], runs);
    const double ratio = (double)micros / (double)peerCpu;
    const int met = c == 0 || (ratio <= 2.0 && kb <= 6 * 1024);
    printf("| %-28s | %9.2f | %8.2f | %9.2f | %-20s |\n", names[c], micros / 1000.0, ratio, kb / 1024.0,
           c == 0 ? ""
           : met  ? "met"
                  : "NOT met");
  }
  return 0;
}
