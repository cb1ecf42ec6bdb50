#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brings the texts of the program into the translation catalogues translations/purlgate_*.ts: those of
# the sources (tr, QCoreApplication::translate, uiText, QT_TRANSLATE_NOOP) and those of the dialog
# definitions (with the dialog, menu or table as the context). New texts arrive unfinished; the tests
# fail until they are translated.
#   scripts/update-translations.sh [build folder]      (default build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)

cmake --build "$build" --target purlgate_definition_texts
generated="$build/generated/definition_texts.cpp"
mkdir -p "$(dirname "$generated")"
"$build/purlgate_definition_texts" "$generated" resources/formdeck/*.json
"$lupdate" -silent -locations none -no-obsolete -tr-function-alias translate+=uiText \
  src/formdeck src/shell src/ui "$generated" -ts translations/purlgate_*.ts
