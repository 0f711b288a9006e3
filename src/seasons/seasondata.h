#pragma once
// The historical seasons' drivers, one data file per season
// (resources/data/seasons/<year>.tsv): who a season lists, in list order,
// with his profile and the record the import writes. Names and home towns
// come from the people registry; a row holds only what is its season's own.
#include <QList>
#include <QString>
#include <array>

namespace tavrin::seasons {

struct SeasonDriver {
  QString person;          // registry id
  QString key;             // the list's text, trailing blank included
  int flag = 0, team = 0;  // the profile's nationality code and team number
  QString tooltip;         // the flag's tooltip
  QString races, dnf, dnq, high, total;
  std::array<QString, 15> record;  // first_name, last_name, team_number, nationality, helmet_color, home_town,
                                   // aggression, alertness, experience, hype, qualifying, quickness,
                                   // global_hype_scaling, magic_grip, photo: the texts the import writes
};
inline constexpr int kFirstSeason = 1963, kLastSeason = 1985;
// The season's drivers in list order; empty for a season with no rows. Throws datatable::BadTable for a
// malformed file or an unknown person.
const QList<SeasonDriver>& SeasonDrivers(int year);
// The same, read afresh from the file (SeasonDrivers keeps what it read once).
QList<SeasonDriver> ReadSeasonFile(int year);

}  // namespace tavrin::seasons
