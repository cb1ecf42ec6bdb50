// SPDX-License-Identifier: GPL-3.0-or-later
// The messages and status lines of the program and of its core in the user's language. They are written
// in English where they arise (the core knows nothing of languages, and the command-line tool stays
// English); here each is looked up whole, or as one of the texts with a varying part ("%1"), or sentence
// by sentence when it was joined from several.
#include <QCoreApplication>
#include <QRegularExpression>
#include <mutex>
#include <vector>

#include "formdeck/translation.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// The context of every lookup below; it must equal the "Messages" given to each QT_TRANSLATE_NOOP
// in the tables, or the entries lupdate collected from them would never be found.
constexpr char kContext[] = "Messages";

// Texts with varying parts. Whole texts need no entry here: they are found in the catalogue as they are
// (each is marked where it is written, or listed in kWholeTexts for the core's).
const char* const kPatterns[] = {
    // preparing a picture: what the dialog's settings can ask for that no pattern can be
    QT_TRANSLATE_NOOP("Messages", "the pattern would have %1 rows; at most 65535 are possible"),
    QT_TRANSLATE_NOOP("Messages",
                      "the pattern would be %1 stitches wide; the console knits at most 383 stitches"),
    // download session and transfer
    QT_TRANSLATE_NOOP("Messages", "Sending: about %1 s left"),
    QT_TRANSLATE_NOOP("Messages",
                      "No answer from the console on %1. Check that the console is switched on and ready to "
                      "receive, that the cable is plugged in at both ends, and that the cable is the one on "
                      "port %1."),
    QT_TRANSLATE_NOOP("Messages", "Pattern sent: %1. Start knitting on the console."),
    QT_TRANSLATE_NOOP("Messages", "Back bed pattern sent: %1. Start knitting on the console."),
    QT_TRANSLATE_NOOP("Messages", "Front bed pattern sent: %1. The back bed pattern comes next."),
    QT_TRANSLATE_NOOP("Messages", "%1 rows"),
    QT_TRANSLATE_NOOP("Messages", "The transfer thread ended with code %1"),
    QT_TRANSLATE_NOOP("Messages", "Technique \"%1\" is not a number."),
    QT_TRANSLATE_NOOP("Messages", "Technique %1 does not exist."),
    QT_TRANSLATE_NOOP("Messages", "Technique %1 cannot be knitted with a pattern drawing."),
    QT_TRANSLATE_NOOP(
        "Messages",
        "Technique %1 is not in the console's catalogue, so nothing was sent. Choose a technique "
        "with List beside the Technique field, or clear the field."),
    QT_TRANSLATE_NOOP("Messages", "Method %1 not supported by E8000 console"),
    QT_TRANSLATE_NOOP("Messages", "%1: the file is empty"),
    QT_TRANSLATE_NOOP("Messages", "%1: unknown extension \"%2\""),
    QT_TRANSLATE_NOOP("Messages", "%1: not console data (a file without extension holds an encoded pattern)"),
    QT_TRANSLATE_NOOP("Messages", "%1: not a regular file"),
    // the pattern's colours
    QT_TRANSLATE_NOOP("Messages", "%1 colours in a row"),
    QT_TRANSLATE_NOOP("Messages", "%1 colours in a row (not for the console)"),
    // files and programs
    QT_TRANSLATE_NOOP("Messages", "Cannot load file %1; it does not exist"),
    QT_TRANSLATE_NOOP("Messages",
                      "The web browser could not be started: %1\n\nInstall one (xdg-open comes with "
                      "xdg-utils), or name yours in the settings file, for example BrowserCommand=firefox"),
    QT_TRANSLATE_NOOP("Messages", "The palette could not be saved as %1: %2"),
    QT_TRANSLATE_NOOP("Messages", "No printer is installed: the dialog was saved as a PDF file:\n%1"),
    QT_TRANSLATE_NOOP("Messages", "The dialog could not be printed: %1"),
    QT_TRANSLATE_NOOP("Messages", "No printer is installed: the chart was saved as a PDF file:\n%1"),
    QT_TRANSLATE_NOOP("Messages", "The chart could not be printed: %1"),
    QT_TRANSLATE_NOOP("Messages", "%1 is read-only: the settings were not stored"),
    QT_TRANSLATE_NOOP("Messages", "%1: the settings were not stored: %2"),
    QT_TRANSLATE_NOOP("Messages", "Discarded %1"),
    // serial ports
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not a serial port name; give a device name such as ttyUSB0."),
    QT_TRANSLATE_NOOP("Messages",
                      "Serial port %1 not found: there is no %2. Check that the cable is plugged in."),
    QT_TRANSLATE_NOOP("Messages",
                      "Serial port %1 (%2) has no device behind it. Unplug the cable and plug it in again."),
    QT_TRANSLATE_NOOP("Messages",
                      "Serial port %1 is in use by another program. Close that program and try again."),
    QT_TRANSLATE_NOOP("Messages", "%1 is not a serial port."),
    QT_TRANSLATE_NOOP("Messages", "Serial port %1 does not answer. Check the cable."),
    QT_TRANSLATE_NOOP("Messages", "Cannot open serial port %1: %2."),
    QT_TRANSLATE_NOOP("Messages", "No permission to open serial port %1 (%2)."),
};

// Whole texts of the core (written where lupdate does not look).
[[maybe_unused]] const char* const kWholeTexts[] = {
    QT_TRANSLATE_NOOP("Messages", "Waiting for the console: press the large ENT key"),
    QT_TRANSLATE_NOOP("Messages", "Press the large ENT key on the console"),
    QT_TRANSLATE_NOOP("Messages", "Console software sent."),
    QT_TRANSLATE_NOOP("Messages", "1 row"),
    QT_TRANSLATE_NOOP("Messages", "No CTS, check error on console"),
    QT_TRANSLATE_NOOP("Messages", "Timeout #1 occurred, check error on console"),
    QT_TRANSLATE_NOOP("Messages", "Timeout #2 occurred, check error on console"),
    QT_TRANSLATE_NOOP("Messages", "No file selected"),
    QT_TRANSLATE_NOOP("Messages", "Read error"),
    QT_TRANSLATE_NOOP("Messages", "No such extension"),
    QT_TRANSLATE_NOOP("Messages", "File format error"),
    QT_TRANSLATE_NOOP("Messages", "Cancelled"),
    QT_TRANSLATE_NOOP("Messages", "Cancelled (2)"),
    QT_TRANSLATE_NOOP("Messages", "Cancelled (3)"),
    QT_TRANSLATE_NOOP("Messages", "Timeout #3 occurred, no Xon between blocks"),
    QT_TRANSLATE_NOOP("Messages", "Cancelled (4)"),
    QT_TRANSLATE_NOOP("Messages",
                      "Connection to the console lost: the cable was pulled or the port's device is gone"),
    QT_TRANSLATE_NOOP("Messages",
                      "The console stopped answering. Clear the message on the console, check the cable, set "
                      "the console to receive again (ON THE PC, KNIT A PATTERN) and press Download again."),
    QT_TRANSLATE_NOOP("Messages", "Choose a pattern file and press Download again."),
    QT_TRANSLATE_NOOP("Messages",
                      "The file could not be read: check that it is still there and that you may read it."),
    QT_TRANSLATE_NOOP("Messages", "Save the pattern as one of the file kinds in the pattern file list."),
    QT_TRANSLATE_NOOP("Messages",
                      "The file is damaged or not a pattern of its kind: save it again in the program that "
                      "made it."),
    QT_TRANSLATE_NOOP("Messages", "Nothing was changed on the console."),
    QT_TRANSLATE_NOOP("Messages",
                      "Every row was sent: look on the console whether it took the pattern before you knit."),
    QT_TRANSLATE_NOOP("Messages",
                      "Plug the cable in again, set the console to receive again and press Download again."),
    QT_TRANSLATE_NOOP("Messages", "Clear the message on the console and try again."),
    QT_TRANSLATE_NOOP("Messages", "Pattern Download"),
    QT_TRANSLATE_NOOP("Messages", "Technique warning"),
    QT_TRANSLATE_NOOP("Messages", "Pattern has more than 383 stitches"),
    QT_TRANSLATE_NOOP("Messages", "The virtual console is not available (its cable was pulled)."),
    QT_TRANSLATE_NOOP("Messages", "The virtual console is not available."),
    QT_TRANSLATE_NOOP("Messages", "Text conversion"),
    QT_TRANSLATE_NOOP("Messages", "STC version mismatch"),
    QT_TRANSLATE_NOOP("Messages", "This version of the STC format is not supported"),
    QT_TRANSLATE_NOOP("Messages", "stitch symbols, no colour count"),
    QT_TRANSLATE_NOOP("Messages", "1 colour in a row (not for the console)"),
    QT_TRANSLATE_NOOP("Messages", "not a regular file"),
    QT_TRANSLATE_NOOP("Messages", "the file is read-only: it was left as it is"),
    QT_TRANSLATE_NOOP("Messages", "that is the pattern file"),
    QT_TRANSLATE_NOOP("Messages",
                      "Add your user to the group that owns the port, then log out and in again."),
    // the program's own
    QT_TRANSLATE_NOOP("Messages", "Load Software"),
    QT_TRANSLATE_NOOP("Messages", "Aborting..."),
    QT_TRANSLATE_NOOP(
        "Messages",
        "No cable is connected. Plug in the Knotwire cable and press Retry. To try the download "
        "without a machine, start purlgate --simulate."),
    QT_TRANSLATE_NOOP("Messages", "Not supported on this operating system"),
    QT_TRANSLATE_NOOP("Messages", "ERROR"),
    QT_TRANSLATE_NOOP("Messages", "/d option must be used alone"),
    QT_TRANSLATE_NOOP("Messages", "WARNING"),
    QT_TRANSLATE_NOOP("Messages", "Debugging while Monitor is not running.  \nContinue?"),
    QT_TRANSLATE_NOOP("Messages", "Startup"),
    QT_TRANSLATE_NOOP("Messages", "Application failure"),
};

// One text with varying parts, turned into an expression that matches a finished English text and
// gives back its parts; source stays the key for the catalogue lookup.
struct Pattern {
  const char* source;
  // Anchored expression with one named group "a1" to "a9" for each distinct placeholder.
  QRegularExpression match;
  // The highest placeholder number seen, so translated() reads the groups a1 up to this number.
  int arguments = 0;
};

// Built once, on first use; a function-local static is initialised once even when several threads
// call this at the same time.
const std::vector<Pattern>& patterns() {
  static const std::vector<Pattern> all = [] {
    std::vector<Pattern> out;
    // One digit only: "%10" would read as "%1" followed by a literal "0".
    static const QRegularExpression placeholder("%(\\d)");
    for (const char* source : kPatterns) {
      const QString text = QString::fromUtf8(source);
      // Anchored at both ends, so a pattern matches only a text it makes up whole, never a piece
      // of a longer one.
      QString expression = "^";
      int at = 0, arguments = 0;
      QRegularExpressionMatchIterator it = placeholder.globalMatch(text);
      std::vector<int> seen;
      while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The fixed text between placeholders is escaped, so its ".", "(", "\"" and the like are
        // matched literally.
        expression += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
        const int n = m.captured(1).toInt();
        // A part named twice must be the same text both times.
        if (std::find(seen.begin(), seen.end(), n) != seen.end()) {
          // A back reference: in "No answer from the console on %1 ... on port %1." the second
          // port name must repeat the first, or the text is not this pattern.
          expression += "(?P=a" + QString::number(n) + ")";
        } else {
          // Lazy and at least one character: in "a.b: unknown extension \"x\"" for "%1: unknown
          // extension \"%2\"", a1 takes "a.b" and a2 takes "x"; an empty part never matches.
          expression += "(?P<a" + QString::number(n) + ">.+?)";
          seen.push_back(n);
          // For "%1: the settings were not stored: %2" this ends at 2.
          arguments = std::max(arguments, n);
        }
        at = m.capturedEnd();
      }
      expression += QRegularExpression::escape(text.mid(at)) + "$";
      // With DotMatchesEverythingOption a part may hold line breaks, such as an error text of
      // several lines.
      out.push_back({source, QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption),
                     arguments});
    }
    return out;
  }();
  return all;
}

// "%1" ... "%9" replaced in one pass, so that a part holding "%2" stays as it is.
QString fillIn(const QString& text, const std::vector<QString>& parts) {
  // Walks the target once, copying character by character; a "%" before a digit with no part for
  // it, such as "%0" or "%3" when there are two parts, is copied as it is.
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The bounds check keeps a "%" at the very end as a plain character.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1].isDigit()) {
      const int n = text[i + 1].digitValue();
      if (n >= 1 && n <= static_cast<int>(parts.size())) {
        out += parts[static_cast<std::size_t>(n - 1)];
        // Skips the digit just replaced.
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

QString translated(const QString& text, int depth) {
  // The depth limit bounds the recursion through parts and sentence splitting; an empty text is
  // returned at once.
  if (text.isEmpty() || depth > 3) return text;
  const QByteArray utf8 = text.toUtf8();
  const QString whole = QCoreApplication::translate(kContext, utf8.constData());
  // QCoreApplication::translate gives back the source when the catalogue has no entry, so any
  // difference means the whole text was found.
  if (whole != text) return whole;
  // Patterns are tried in table order and the first match decides, even when it then has no
  // translation.
  for (const Pattern& p : patterns()) {
    const QRegularExpressionMatch m = p.match.match(text);
    if (!m.hasMatch()) continue;
    const QString target = QCoreApplication::translate(kContext, p.source);
    // Without a translation of the pattern the text is left whole, and no sentence splitting is
    // tried.
    if (target == QString::fromUtf8(p.source)) return text;  // no catalogue
    std::vector<QString> parts;
    for (int n = 1; n <= p.arguments; ++n)
      parts.push_back(translated(m.captured("a" + QString::number(n)), depth + 1));
    // Filling the translated target lets a language put the parts in another order.
    return fillIn(target, parts);
  }
  // Sentences joined into one text: each translated on its own.
  const qsizetype stop = text.indexOf(". ");
  // stop > 0 keeps a text starting with ". " from giving an empty first sentence.
  if (stop > 0) {
    const QString first = text.left(stop + 1);
    const QString rest = text.mid(stop + 2);
    QString firstShown = translated(first, depth + 1);
    // Catalogue entries such as "Read error" have no full stop: for "Read error. Choose a pattern
    // file and press Download again." the first sentence is tried again without it, and the stop
    // is put back after the translation.
    if (firstShown == first) {
      const QString bare = text.left(stop);
      const QString bareShown = translated(bare, depth + 1);
      if (bareShown != bare) firstShown = bareShown + ".";
    }
    const QString restShown = translated(rest, depth + 1);
    // The split removed ". " and the first sentence kept its stop, so one space joins them again;
    // if neither half changed, the original text comes back unchanged.
    if (firstShown != first || restShown != rest) return firstShown + " " + restShown;
  }
  return text;
}

}  // namespace

// The std::string form handed to formdeck::setTextTranslator, through which the core's English
// texts get the lookup above.
std::string localMessage(const std::string& text) {
  return translated(QString::fromStdString(text), 0).toStdString();
}

// A plain lookup in the given context: no patterns and no sentence splitting.
std::string uiText(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

// Returns the language chosen from the environment, or an empty string when translations for it
// could not be installed.
std::string startProgramLanguage() {
  const std::string language = formdeck::chooseLanguageFromEnvironment();
  // On failure it returns before the translator is set, so the core's texts stay in English; an
  // empty language name skips installing but still sets the translator.
  if (!language.empty() && !formdeck::installTranslations(language, formdeck::translationFolders()))
    return std::string();
  formdeck::setTextTranslator(localMessage);
  return language;
}

}  // namespace purlgate
