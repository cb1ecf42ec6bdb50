// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the texts of dialog definition files as source code that lupdate reads, so that they reach the
// translation catalogues with their dialog, menu or table as the context.
//   purlgate_definition_texts OUT.cpp DEFINITION.json...
#include "formdeck/definition_texts.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.cpp DEFINITION.json...\n", argv[0]);
    return 2;
  }
  std::vector<purlgate::formdeck::DefinitionText> texts;
  for (int i = 2; i < argc; ++i) {
    QFile in(QString::fromLocal8Bit(argv[i]));
    if (!in.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      return 1;
    }
    std::string error;
    if (!purlgate::formdeck::definitionTexts(in.readAll().toStdString(), texts, &error)) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
      return 1;
    }
  }
  QSaveFile out(QString::fromLocal8Bit(argv[1]));
  const std::string source = purlgate::formdeck::definitionTextsAsSource(texts);
  if (!out.open(QIODevice::WriteOnly) || out.write(source.data(), static_cast<qint64>(source.size())) < 0 ||
      !out.commit()) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
