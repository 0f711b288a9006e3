#pragma once
// The people registry as read from resources/data/people/people.tsv, with
// its checks. The program does not read it: tools/tablegen.cpp runs this when
// the program is built and compiles the rows in (inventedpeople.cpp), and a
// test holds the compiled rows to a fresh read.
#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "defaults/inventedpeople.h"

namespace tavrin::defaults {

struct PeopleFile {
  std::deque<std::string> texts;  // the views point here; a deque keeps them in place
  std::vector<InventedPerson> all;
  std::vector<InventedPerson> drivers;
};

// A bad row is a platform::datatable::BadTable naming file and line.
PeopleFile ReadPeopleFile(const QString& path);

}  // namespace tavrin::defaults
