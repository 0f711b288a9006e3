/*
 * Reads the people table into strings the result owns and rows of views on them, refusing an
 * unknown role. Rows with the role "driver" go into a second list as well, and both lists share
 * the same texts. Moving the result keeps the views good; a copy's views would still point into
 * the original.
 */
#include "defaults/peoplefile.h"

#include "platform/datatable.h"

namespace tavrin::defaults {

namespace {

namespace dt = platform::datatable;

constexpr dt::Column kColumns[] = {
    {"id", dt::Type::Text},        {"role", dt::Type::Text},     {"first_name", dt::Type::Text},
    {"last_name", dt::Type::Text}, {"nickname", dt::Type::Text}, {"home_town", dt::Type::Text},
    {"photo", dt::Type::Text},
};

}  // namespace

PeopleFile ReadPeopleFile(const QString& path) {
  PeopleFile file;
  // Stores the text first and returns a view of the stored string, never of the temporary, which
  // is gone after the call.
  const auto keep = [&](const QString& s) -> std::string_view { return file.texts.emplace_back(s.toStdString()); };
  const dt::Table t = dt::Read(path, kColumns);
  for (const auto& r : t) {
    const QString& role = r.text("role");
    if (role != QLatin1String("driver") && role != QLatin1String("season") && role != QLatin1String("credit") &&
        role != QLatin1String("closing-credit") && role != QLatin1String("assistant"))
      throw dt::BadTable(
          QStringLiteral("%1:%2: unknown role \"%3\"").arg(t.file).arg(r.line()).arg(role).toStdString());
    file.all.push_back({keep(r.text("id")), keep(r.text("first_name")), keep(r.text("last_name")),
                        keep(r.text("home_town")), keep(r.text("photo")), keep(role), keep(r.text("nickname"))});
    if (file.all.back().role == "driver") file.drivers.push_back(file.all.back());
  }
  return file;
}

}  // namespace tavrin::defaults
