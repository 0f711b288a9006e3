/*
 * Checks a base name for use as a file name and builds the prefixed .ini name.
 */
#include "newfilename.h"

namespace tavrin::defaults {

std::optional<QString> NewFileNameProblem(const QString& baseName) {
  // Starts true, so an empty name gets the empty-name message too.
  bool onlyBlanksAndDots = true;
  for (QChar c : baseName) {
    if (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("\\/:*?\"<>|").contains(c))
      return ForbiddenFileNameMessage;
    if (c != QLatin1Char(' ') && c != QLatin1Char('.')) onlyBlanksAndDots = false;
  }
  if (onlyBlanksAndDots) return EmptyFileNameMessage;
  return std::nullopt;
}

QString PrefixedIniName(const QString& baseName, const QString& prefix) {
  const QString name = baseName + QStringLiteral(".ini");
  // Letter case counts: with "ai_", "ai_x" gives "ai_x.ini" but "AI_x" gives "ai_AI_x.ini".
  return name.startsWith(prefix) ? name : prefix + name;
}

}  // namespace tavrin::defaults
