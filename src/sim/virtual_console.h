// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual console: a stand-in for the knitting machine's console behind the port name "SIM" (and
// "SIM2" ..., each opening a console of its own). It
// speaks the console's side of the pattern and the software protocols (CTS up and an XON for every block
// it is ready for, CTS down while it works), checks every byte it receives against the wire format,
// keeps what it received, can model the line speed and can misbehave on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace purlgate::sim {

enum class SimProtocol { pattern, software };

struct SimOptions {
  SimProtocol protocol = SimProtocol::pattern;
  // Line model: a multiple of 9600 baud at 12 bit times per byte (1 = the real line); 0 = no model,
  // bytes arrive at once.
  double lineSpeed = 0;
  int enterDelayMs = 600;     // until the user presses ENT: CTS rises and an XON follows
  int blockProcessMs = 0;     // pattern: time after each block before CTS rises again
  int stretchProcessMs = 30;  // software: time after each 1024 bytes before CTS rises again
  int itemProcessMs = 300;    // software: time after an item before CTS rises for the next one
  int emptyItemDropMs = 200;  // software: an item without data is over this long after its header

  // Faults. Blocks are counted from 1 over the whole session: for patterns the header, then for each
  // row its length field and its chunks; for software each item header and each 16-byte block.
  bool ctsNeverRises = false;  // ENT is never pressed
  int dropCtsAfterBlock = 0;   // CTS drops after this block...
  bool ctsStaysDown = true;    // ...and stays down (false: it rises again as after any block)
  int noXonAfterBlock = 0;     // CTS rises after this block, but no XON follows
  int holdCtsAfterBlock = 0;   // CTS stays up after this block where it would drop
  // After this block the sender's second look at the modem lines finds CTS down for good. Only the looks
  // of the sending thread count: the thread that waits for the port's events looks too, but only when a
  // line has changed, and how late it does so depends on the machine.
  int dropCtsAtQueryAfterBlock = 0;
  long pullCableAfterBytes = -1;  // the cable is pulled once this many bytes have arrived
};

struct SimItem {
  std::string header;  // the 16 header bytes
  std::size_t declaredSize = 0;
  std::vector<uint8_t> data;
  std::vector<int> stretchDrops;  // block numbers (in the item) after which CTS dropped for a pause
};

// What one session (one opening of the port) received.
struct SimReport {
  std::string port;  // the name it was opened by: "SIM", "SIM2" ...
  SimProtocol protocol = SimProtocol::pattern;
  std::vector<uint8_t> received;                  // every byte, in order
  std::vector<std::size_t> blocks;                // the size of every block the console took
  int colours = -1;                               // pattern: the colours-per-row byte received
  int stitches = -1, rows = -1;                   // pattern: W and R
  std::vector<std::vector<uint8_t>> rowRecords;   // pattern: each row record after its L field
  std::vector<std::vector<uint8_t>> decodedRows;  // pattern: the stitch values of each row
  std::vector<SimItem> items;                     // software
  std::vector<std::string> errors;                // every way the bytes broke the wire format
  bool complete = false;                          // pattern: all rows; software: at least one item, all whole
  bool cablePulled = false;
  bool closed = false;  // the program has closed the port
  // Line model: seconds the bytes needed on the line, and the seconds from the start of the first
  // byte to the end of the last (their ratio shows the time the program leaves the line idle).
  double lineBusySeconds = 0;
  double lineSpanSeconds = 0;
};

// Registers the virtual console behind "SIM" with these options (replacing earlier ones), forgets the
// earlier sessions and plugs the cable back in.
void installVirtualConsole(const SimOptions& options);
// Removes it: "SIM" then cannot be opened.
void removeVirtualConsole();

// ENT as the user presses it, after the program has asked: while held, a session that opens waits with
// CTS down instead of pressing ENT enterDelayMs after the opening; pressing ENT releases the hold and
// presses it at once on every session that waits. The time a machine takes to start the transfer then
// cannot decide whether the console is ready before the program has finished starting it.
void holdVirtualConsoleEnter();
void pressVirtualConsoleEnter();

// Called on the console's side, at the moment one of the faults above takes effect in a session opened
// from now on (CTS dropped or held, a rise without XON, the cable pulled): a test can act exactly when
// the program is about to meet the fault instead of after a guess of time. Null removes it; installing
// or removing the console removes it too. It must not use the port.
void onVirtualConsoleFault(std::function<void()> hook);

// The reports of the sessions since installation, oldest first.
std::vector<SimReport> virtualConsoleReports();

// The largest number of different values 1 to 254 in one row, at least 1.
int coloursPerRow(const std::vector<std::vector<uint8_t>>& rows);

}  // namespace purlgate::sim
