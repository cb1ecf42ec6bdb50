// The program's side of the dialogs: its exported callbacks and procedures, the message wrappers that
// take their texts from the string table, and the start of the process.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "formdeck/engine.h"

namespace purlgate {

struct Bag;

// Makes the program's callbacks and procedures known to the dialog engine by their names.
void registerProgramFunctions();

// A text of a message: an entry of the string table, or the text itself.
struct MessageText {
  int id = 0;
  const char* text = nullptr;
  MessageText(int stringId) : id(stringId) {}
  MessageText(const char* literal) : text(literal) {}
  std::string resolve() const;  // the string table's text (an unknown id gives ""), or the text
};

int dlgDoMessageEx(DlgWindow window, unsigned style, MessageText title, MessageText text);
// The title and up to four pieces (id 0 gives an empty piece), joined in order.
int dlgDoMessageEx4(DlgWindow window, unsigned style, MessageText title, MessageText t1, MessageText t2,
                    MessageText t3, MessageText t4);
// Title and printf format from the string table; the arguments fill the format.
int dlgDoMessageFmtEx(DlgWindow window, unsigned style, MessageText title, int formatId, ...);

// Control callbacks named in the definitions.
int CB_Port(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_PurlgateVersion(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_HelpNl(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);
int CB_HelpEn(DlgCtl* handle, int message, intptr_t p1, intptr_t p2);

// The program's version facts, from the build; a value that is missing is nullopt.
struct VersionFacts {
  bool readable = true;
  std::optional<std::string> productVersion;
  std::optional<std::string> legalCopyright;
};
VersionFacts buildVersionFacts();
// Where CB_PurlgateVersion takes its facts and its system line from (tests replace them).
void setVersionSource(std::function<VersionFacts()> facts, std::function<std::string()> systemLine);
// PurlgateVersion and PurlgateCopyright from the facts (each missing or empty one cleared; unreadable
// facts leave both as they are), and WinVer from the system line.
void fillAboutItems(Bag* app, const VersionFacts& facts, const std::string& systemLine);

// The help page of a language ("" when the data folder is unknown).
std::string helpPagePath(bool dutch);
// What opens a help page (the default starts xdg-open on it); tests replace it.
void setHelpOpener(std::function<void(const std::string& path)> opener);

// What start-up uses from outside: tests replace the cable detection and look at what happened.
struct StartupContext {
  std::string argumentLine;         // the arguments after the program's name, without "--simulate"
  bool simulate = false;            // "--simulate": the virtual console is the port "SIM"
  std::function<int(Bag*)> detect;  // null: the real cable detection
  bool systemSupported = true;
  std::string applicationBagName;  // the bag the runner opened (for tests)
  bool mainProcedureRan = false;
};
StartupContext& startupContext();

// The main procedure: settings, pattern path, Idle, cable detection, the first dialog, settings stored.
int MainProcedure(DlgWindow window, int argc, const char* const* argv, Bag* stage, Bag* app);

// The whole run of the process from its arguments (argv[0] is the program); answers the exit code.
int runProgram(int argc, const char* const* argv);

}  // namespace purlgate
