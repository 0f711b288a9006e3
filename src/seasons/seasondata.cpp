/*
 * Builds the driver list of one season from its table and serves it by year. Each row is resolved
 * against the people registry and the team table, which supply the names and the team text that
 * the row leaves out. SeasonDrivers goes through ReadSeasonFile on the first request for a year
 * and answers later ones from a static cache. A row that fails a check throws, so no partial list
 * is returned or cached.
 */
#include "seasondata.h"

#include <QHash>

#include "defaults/inventedpeople.h"
#include "drivers/drivertables.h"
#include "platform/datatable.h"

namespace tavrin::seasons {

namespace {

namespace dt = platform::datatable;

constexpr dt::Column kColumns[] = {
    {"person", dt::Type::Text},
    {"key", dt::Type::Text, true},
    {"key_blank", dt::Type::Flag},
    {"first_name", dt::Type::Text, true},
    {"last_name", dt::Type::Text, true},
    {"flag", dt::Type::Int},
    {"team", dt::Type::Int},
    {"adjective", dt::Type::Text},
    {"tooltip_team", dt::Type::Flag},
    {"races", dt::Type::Text},
    {"dnf", dt::Type::Text},
    {"dnq", dt::Type::Text},
    {"high", dt::Type::Text},
    {"total", dt::Type::Text},
    {"team_number", dt::Type::Text},
    {"nationality", dt::Type::Text},
    {"helmet_color", dt::Type::Text},
    {"home_town", dt::Type::Text},
    {"aggression", dt::Type::Text},
    {"alertness", dt::Type::Text},
    {"experience", dt::Type::Text},
    {"hype", dt::Type::Text},
    {"qualifying", dt::Type::Text},
    {"quickness", dt::Type::Text},
    {"global_hype_scaling", dt::Type::Text},
    {"magic_grip", dt::Type::Text, true},
    {"photo", dt::Type::Text, true},
};

// The record's texts after the two names, in SeasonDriver::record's order.
constexpr const char* kRecordColumns[] = {
    "team_number", "nationality", "helmet_color", "home_town",           "aggression", "alertness", "experience",
    "hype",        "qualifying",  "quickness",    "global_hype_scaling", "magic_grip", "photo"};

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

[[noreturn]] void Bad(const dt::Table& t, const dt::Row& r, const QString& why) {
  throw dt::BadTable(QStringLiteral("%1:%2: %3").arg(t.file).arg(r.line()).arg(why).toStdString());
}

}  // namespace

QList<SeasonDriver> ReadSeasonFile(int year) {
  const dt::Table t = dt::Read(QStringLiteral(":/data/seasons/%1.tsv").arg(year), kColumns);
  QList<SeasonDriver> out;
  out.reserve(t.size());
  for (const auto& r : t) {
    const defaults::InventedPerson* p = defaults::FindInventedPerson(r.text("person").toStdString());
    if (!p) Bad(t, r, QStringLiteral("unknown person \"%1\"").arg(r.text("person")));
    const drivers::TeamRow* team = drivers::FindTeam(r.integer("team"));
    if (!team) Bad(t, r, QStringLiteral("unknown team %1").arg(r.integer("team")));
    // The panel adds this number to the base of the flag pictures, so the range here bounds which
    // picture it can ask for.
    if (r.integer("flag") < 0 || r.integer("flag") > 28) Bad(t, r, QStringLiteral("flag out of 0-28"));

    SeasonDriver d;
    d.person = r.text("person");
    const QString first = r.empty("first_name") ? Text(p->first_name) : r.text("first_name");
    const QString last = r.empty("last_name") ? Text(p->last_name) : r.text("last_name");
    // The fallback uses the registry's names, not first and last: a row with its own first_name
    // still lists the driver under his registry name unless it also gives a key.
    d.key = r.empty("key") ? Text(p->first_name) + QLatin1Char(' ') + Text(p->last_name) : r.text("key");
    // Keys are compared exactly, so the blank is part of the key whichever source it came from.
    if (r.flag("key_blank")) d.key += QLatin1Char(' ');
    d.flag = r.integer("flag");
    d.team = r.integer("team");
    d.tooltip = QLatin1Char(' ') + r.text("adjective") + QLatin1Char(' ') +
                (r.flag("tooltip_team") ? team->name + QLatin1Char(' ') : QString()) + QStringLiteral("Driver ");
    d.races = r.text("races");
    d.dnf = r.text("dnf");
    d.dnq = r.text("dnq");
    d.high = r.text("high");
    d.total = r.text("total");
    d.record[0] = first;
    d.record[1] = last;
    // The thirteen columns fill record[2] to record[14], behind the two names. Their order must
    // match kRecordKeys, because the import writes the texts by index.
    for (size_t i = 0; i < std::size(kRecordColumns); ++i) d.record[i + 2] = r.text(kRecordColumns[i]);
    out.append(d);
  }
  return out;
}

const QList<SeasonDriver>& SeasonDrivers(int year) {
  static QHash<int, QList<SeasonDriver>> cache;
  const auto found = cache.constFind(year);
  if (found != cache.constEnd()) return *found;
  // The file is read before the insert, so a year that throws is not cached and is read again at
  // the next call.
  return *cache.insert(year, ReadSeasonFile(year));
}

}  // namespace tavrin::seasons
