// SPDX-License-Identifier: GPL-3.0-or-later
// The console link's debug log: one line per call, prefixed with the UTC time of day and the thread id.
// Lines go to purlgate.log in the state folder, and also to standard error when PURLGATE_LOG=stderr.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace purlgate {

// Formats the caller's text after the prefix "%2d:%02d:%02d.%03d %4d " and writes the line; answers the
// number of characters of the line (0 when it came out empty, which is then not written).
int log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes out the lines gathered so far (they are also written every quarter second, and at exit).
void flushLog();

// Hands every line to observer as well (tests watch the log this way); an empty function removes it.
void setLogObserver(std::function<void(const std::string& line)> observer);

// Sends the log to path from the next line on ("" for the usual purlgate.log), moved aside to path.1
// when it grows past rollAt bytes (0 for the usual 8 MiB). Tests point the log at a folder of their own.
void setLogFile(const std::string& path, std::size_t rollAt = 0);

// An errno for the log: its name and its text, "EIO (Input/output error)".
std::string errnoText(int error);

// The log file in use ("" when none could be opened: a link, a FIFO or anything but a regular file in
// its place is not used).
std::string logFilePath();

}  // namespace purlgate
