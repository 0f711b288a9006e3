#include "inventedpeople.h"

#include <QFile>
#include <deque>
#include <string>
#include <vector>

#include "platform/datatable.h"

// The registry may be asked for during static initialisation (the credits'
// constants), before the resource's own initialiser has run; registering it
// again is harmless.
static void InitPeopleResource() { Q_INIT_RESOURCE(tavrin_defaults_people); }

namespace tavrin::defaults {

namespace {

namespace dt = platform::datatable;

constexpr dt::Column kColumns[] = {
    {"id", dt::Type::Text},        {"role", dt::Type::Text},     {"first_name", dt::Type::Text},
    {"last_name", dt::Type::Text}, {"nickname", dt::Type::Text}, {"home_town", dt::Type::Text},
    {"photo", dt::Type::Text},
};

struct Registry {
  std::deque<std::string> texts;  // the views point here; a deque keeps them in place
  std::vector<InventedPerson> all;
  std::vector<InventedPerson> drivers;

  std::string_view Keep(const QString& s) { return texts.emplace_back(s.toStdString()); }

  Registry() {
    InitPeopleResource();
    const dt::Table t = dt::Read(QStringLiteral(":/data/people/people.tsv"), kColumns);
    for (const auto& r : t) {
      const QString& role = r.text("role");
      if (role != QLatin1String("driver") && role != QLatin1String("season") && role != QLatin1String("credit") &&
          role != QLatin1String("closing-credit") && role != QLatin1String("assistant"))
        throw dt::BadTable(
            QStringLiteral("%1:%2: unknown role \"%3\"").arg(t.file).arg(r.line()).arg(role).toStdString());
      all.push_back({Keep(r.text("id")), Keep(r.text("first_name")), Keep(r.text("last_name")),
                     Keep(r.text("home_town")), Keep(r.text("photo")), Keep(role), Keep(r.text("nickname"))});
      if (all.back().role == "driver") drivers.push_back(all.back());
    }
  }
};

const Registry& TheRegistry() {
  static const Registry registry;
  return registry;
}

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

std::span<const InventedPerson> InventedPeople() { return TheRegistry().drivers; }
std::span<const InventedPerson> RegisteredPeople() { return TheRegistry().all; }

const InventedPerson* FindInventedPerson(std::string_view id) {
  for (const InventedPerson& p : TheRegistry().all)
    if (p.id == id) return &p;
  return nullptr;
}

QString CreditName(const InventedPerson& p) {
  QString name = Text(p.first_name) + QStringLiteral("  ") + Text(p.last_name);
  if (!p.nickname.empty()) name += QStringLiteral(" (") + Text(p.nickname) + QLatin1Char(')');
  return name;
}

QStringList CreditNames() {
  QStringList names;
  for (const InventedPerson& p : TheRegistry().all)
    if (p.role == "credit") names << CreditName(p);
  return names;
}

QString ClosingCreditName() {
  for (const InventedPerson& p : TheRegistry().all)
    if (p.role == "closing-credit") return CreditName(p);
  return {};
}

}  // namespace tavrin::defaults
