// SPDX-License-Identifier: GPL-3.0-or-later
// The Technique and Method fields of the main dialog: the catalogue to choose a technique from, a typed
// technique that the field refused (kept so that Download can say so instead of sending without one),
// and the method in plain words beside its number.
#include <QCoreApplication>
#include <QLabel>
#include <string>

#include "console/technique.h"
#include "formdeck/translation.h"
#include "itembag/item_names.h"
#include "itembag/itembag.h"
#include "platform/printable.h"
#include "ui/program.h"

namespace purlgate {

namespace {

// The typed text of a technique that the field refused; absent while the field holds a good one.
constexpr const char* kRefusedTechnique = "TechniqueRefused";
// The table the catalogue dialog lists, and the name column that a pick leaves behind.
constexpr const char* kChoices = "TechniqueChoices";
constexpr const char* kNameColumn = "TechniqueName";

}  // namespace

int CB_Technique(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  const int r = dlgCtlDefProc(handle, message, p1, p2);
  Bag* app = dlgAppBag(handle);
  if (message == kDlgValidate && app) {
    char typed[256] = {};
    dlgCtlGetText(handle, typed, sizeof typed);
    if ((r & 0xFF) == kDlgRefused && typed[0] != '\0')
      bagSetString(app, kRefusedTechnique, typed);
    else
      bagSetItem(app, kRefusedTechnique, nullptr, 0);
  }
  return r;
}

bool refuseTypedTechnique(DlgWindow window, Bag* app) {
  if (bagGetType(app, kRefusedTechnique) == 0) return false;
  const std::string text = "Technique " + printableName(bagGetString(app, kRefusedTechnique)) +
                           " is not in the console's catalogue, so nothing was sent. Choose a technique "
                           "with List beside the Technique field, or clear the field.";
  dlgDoMessage(window, kMbIconExclamation, "Technique warning", text.c_str());
  return true;
}

int ChooseTechnique(DlgWindow window, int, const char* const*, Bag* stage, Bag* app) {
  Table* t = tableCreate(2, 0);
  tableSetField(t, kTableFieldRow, 0, "Technique");
  tableSetField(t, kTableFieldRow, 1, kNameColumn);
  for (const NamedTechnique& n : namedPatternTechniques()) {
    // The names are those of the console's technique table, in the user's language.
    std::string name = formdeck::definitionText("TECHNIQUETABLE", n.name).toStdString();
    if ((n.flags & kTechBack) != 0)
      name = QCoreApplication::translate("TechniqueChoice", "%1 (front and back bed pattern)")
                 .arg(QString::fromStdString(name))
                 .toStdString();
    const std::string record = std::to_string(n.technique) + '\0' + name + '\0';
    tableSetRow(t, kTableAppend, record.data(), static_cast<int>(record.size()));
  }
  bagSetTable(app, kChoices, t);
  tableDestroy(t);
  // A pick sets Technique at once; Cancel puts back what was there.
  const bool had = bagGetType(app, items::kTechnique) != 0;
  const std::string before = bagGetString(app, items::kTechnique);
  const int code = dlgDoDialog(window, "TechniqueChoice", stage, app);
  if (code == kIdOk && bagGetType(app, items::kTechnique) != 0) {
    bagSetItem(app, kRefusedTechnique, nullptr, 0);
  } else if (had) {
    bagSetString(app, items::kTechnique, before.c_str());
  } else {
    bagSetItem(app, items::kTechnique, nullptr, 0);
  }
  bagSetItem(app, kChoices, nullptr, 0);
  bagSetItem(app, kNameColumn, nullptr, 0);
  return 1;
}

std::string methodWords(Bag* app) {
  if (!app || bagGetType(app, items::kMethod) == 0) return std::string();
  const int method = bagGetNumeric(app, items::kMethod);
  if (method == 0) return "stitch symbols, no colour count";
  std::string words = std::to_string(method) + (method == 1 ? " colour in a row" : " colours in a row");
  if (method == 1 || method > 4) words += " (not for the console)";
  return words;
}

int CB_MethodWords(DlgCtl* handle, int message, intptr_t p1, intptr_t p2) {
  const int r = dlgCtlDefProc(handle, message, p1, p2);
  if (message == kDlgInitialised || message == kDlgChangedShown) {
    if (auto* label = qobject_cast<QLabel*>(dlgCtlWindow(handle)))
      label->setText(QString::fromStdString(localMessage(methodWords(dlgAppBag(handle)))));
  }
  return r;
}

}  // namespace purlgate
