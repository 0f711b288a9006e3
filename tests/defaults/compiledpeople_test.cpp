// The people registry is compiled in when the program is built: its rows are
// held to a fresh read of resources/data/people/people.tsv, and the read
// refuses a role the program does not know.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <tuple>

#include "defaults/peoplefile.h"
#include "platform/datatable.h"

namespace tavrin::defaults {
namespace {

const QString kFile = QStringLiteral(TAVRIN_PEOPLE_FILE);

auto Fields(const InventedPerson& p) {
  return std::tuple(p.id, p.first_name, p.last_name, p.home_town, p.photo, p.role, p.nickname);
}

void ExpectSameRows(std::span<const InventedPerson> compiled, const std::vector<InventedPerson>& read) {
  ASSERT_EQ(compiled.size(), read.size());
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(Fields(compiled[i]), Fields(read[i])) << "row " << i;
}

TEST(CompiledPeople, EveryRowIsWhatReadingTheFileGives) {
  const PeopleFile read = ReadPeopleFile(kFile);
  ExpectSameRows(RegisteredPeople(), read.all);
  ExpectSameRows(InventedPeople(), read.drivers);
}

TEST(CompiledPeople, AnUnknownRoleIsRefusedWithItsLine) {
  QFile original(kFile);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  QByteArray bytes = original.readAll();
  const qsizetype at = bytes.indexOf("\tclosing-credit\t");
  ASSERT_GE(at, 0);
  const int line = int(bytes.left(at).count('\n')) + 1;
  bytes.replace(at, 16, "\tclosing-credits\t");
  QTemporaryDir dir;
  QFile copy(dir.filePath(QStringLiteral("people.tsv")));
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  copy.write(bytes);
  copy.close();
  try {
    ReadPeopleFile(copy.fileName());
    ADD_FAILURE() << "read without a complaint";
  } catch (const platform::datatable::BadTable& e) {
    EXPECT_EQ(QString::fromStdString(e.what()),
              QStringLiteral("%1:%2: unknown role \"closing-credits\"").arg(copy.fileName()).arg(line));
  }
}

}  // namespace
}  // namespace tavrin::defaults
