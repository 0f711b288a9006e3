#pragma once
// The catalogue's tables as read from their data files, with every check the
// rows must pass. The program does not read them: tools/tablegen.cpp runs
// this when the program is built and compiles the rows in (cataloguetable.cpp),
// and a test holds the compiled rows to a fresh read.
#include <QByteArray>
#include <QString>
#include <array>
#include <deque>
#include <vector>

#include "catalogue/cataloguetable.h"

namespace tavrin::catalogue {

struct CatalogueFiles {
  std::deque<QByteArray> texts;  // the rows' texts; a deque keeps them where they are
  std::vector<SliderRow> sliders;
  std::vector<GroupRow> groups;
  std::vector<SwitchRow> switches;
  std::vector<ResetAllRow> resetAll;
  std::array<int16_t, kGroupCount> firstSlider{};  // each group's rows in sliders: from here ...
  std::array<int16_t, kGroupCount> sliderCount{};  // ... this many
};

// Reads groups.tsv, sliders.tsv, switches.tsv and resetall.tsv from `folder`;
// a bad row is a platform::datatable::BadTable naming file and line.
CatalogueFiles ReadCatalogueFiles(const QString& folder);

// The names the files use for a group and a form.
const char* GroupName(Group g);
const char* FormName(Form f);

}  // namespace tavrin::catalogue
