#pragma once
// The processes a test program started that the system still holds, read
// from /proc: how the web tests see that no worker is left behind.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace webtest {

struct Child {
  int pid = 0;
  QString name;  // as the kernel keeps it: 15 characters
  bool zombie = false;
};

// This process's children, zombies included.
inline QList<Child> Children() {
  QList<Child> children;
  const QString me = QString::number(QCoreApplication::applicationPid());
  for (const QFileInfo& proc : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(proc.filePath() + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString line = QString::fromLatin1(stat.readAll());
    const qsizetype open = line.indexOf(QLatin1Char('(')), close = line.lastIndexOf(QLatin1Char(')'));
    const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
    if (open < 0 || rest.value(1) != me) continue;
    children.append({proc.fileName().toInt(), line.mid(open + 1, close - open - 1), rest.value(0) == QLatin1String("Z")});
  }
  return children;
}

// The page workers among them, zombies too when `zombies`.
inline QList<int> Workers(bool zombies = true) {
  QList<int> pids;
  for (const Child& c : Children())
    if (c.name.startsWith(QLatin1String("tavrin-pagewor")) && (zombies || !c.zombie)) pids.append(c.pid);
  return pids;
}

}  // namespace webtest
