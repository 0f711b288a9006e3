#pragma once
// The processes a test program started that the system still holds, read
// from /proc: how the web tests see that no worker is left behind, and what
// a worker's job costs this machine.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

#include "app/workerprocess.h"

namespace webtest {

struct Child {
  int pid = 0;
  QString name;  // as the kernel keeps it: 15 characters
  bool zombie = false;  // ended: a zombie, or dead and being reaped this moment
  bool workerTemplate = false;  // the workers' template, as its command line says from its start
};

// A process as /proc/<pid>/stat gives it: its name, parent and whether it has
// ended (a zombie, or dead while its parent reaps it). None once it is gone:
// a process reaped between the open and the read reads as nothing.
struct Stat {
  QString name;
  int parent = 0;
  bool ended = false;
};
inline std::optional<Stat> ReadStat(int pid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QString line = QString::fromLatin1(file.readAll());
  const qsizetype open = line.indexOf(QLatin1Char('(')), close = line.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open) return std::nullopt;
  const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
  return Stat{line.mid(open + 1, close - open - 1), rest.value(1).toInt(),
              rest.value(0) == QLatin1String("Z") || rest.value(0) == QLatin1String("X")};
}

// Whether the system holds `pid` as ended or no more. It reads no event, so
// a run in this process cannot see the end meanwhile.
inline bool Ended(int pid) {
  const std::optional<Stat> stat = ReadStat(pid);
  return !stat || stat->ended;
}

// This process's descendants, zombies included: the workers a template
// forks are its children, not this process's.
inline QList<Child> Children() {
  struct Seen {
    int parent = 0;
    Child child;
  };
  QList<Seen> all;
  for (const QFileInfo& proc : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const int pid = proc.fileName().toInt();
    if (const std::optional<Stat> stat = pid > 0 ? ReadStat(pid) : std::nullopt)
      all.append({stat->parent, {pid, stat->name, stat->ended}});
  }
  QList<int> parents{int(QCoreApplication::applicationPid())};
  QList<Child> children;
  for (qsizetype next = 0; next < parents.size(); ++next)
    for (const Seen& seen : all)
      if (seen.parent == parents.at(next) && !parents.contains(seen.child.pid)) {
        parents.append(seen.child.pid);
        children.append(seen.child);
        // Read for descendants only; the workers a template forks have its command line too.
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(seen.child.pid));
        children.last().workerTemplate =
            !(next > 0 && children.at(next - 1).workerTemplate) && command.open(QIODevice::ReadOnly) &&
            command.readAll().split('\0').contains(QByteArray(tavrin::kWorkerTemplateArgument));
      }
  return children;
}

// The page workers among them, zombies too when `zombies`.
inline QList<int> Workers(bool zombies = true) {
  QList<int> pids;
  for (const Child& c : Children())
    if (c.name.startsWith(QLatin1String("tavrin-pagewor")) && !c.workerTemplate && (zombies || !c.zombie))
      pids.append(c.pid);
  return pids;
}

// The processor seconds a process has used, from its own clock to the
// nanosecond. No coarser count stands in for it: the system's statistics step
// in ticks, and a limit derived from a cost of a tick or none would stop a
// job that a faster machine does in a few milliseconds.
inline double ProcessorSeconds(int pid) {
  clockid_t clock{};
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
    ADD_FAILURE() << "the processor clock of process " << pid << " cannot be read";
    return -1;
  }
  return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// The processor time a picture's worker spends on a picture job, measured on
// a worker of its own: the second and third of three, as the first of a size
// also pays for the memory it is the first to use. A limit set from it holds
// alike on a fast machine and a slow one.
inline double PictureSeconds(const QByteArray& picture) {
  tavrin::WorkerRun run;
  int answered = 0;
  QObject::connect(&run, &tavrin::WorkerRun::finished, [&answered](bool ok, const QByteArray&) {
    EXPECT_TRUE(ok);
    ++answered;
  });
  run.Start(picture, {.cpuMs = 0, .dataMiB = 0, .wallMs = 600000}, tavrin::WorkerRun::Then::Wait);
  EXPECT_TRUE(QTest::qWaitFor([&] { return answered == 1; }, 600000));
  const int worker = int(run.processId());
  const double before = ProcessorSeconds(worker);
  for (int time = 0; time < 2 && run.waiting(); ++time) {
    run.Next(picture);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered == time + 2; }, 600000));
  }
  const double cost = (ProcessorSeconds(worker) - before) / 2;
  run.Stop();
  // Gone, not even a zombie: a test that counts its workers counts none of it.
  EXPECT_TRUE(QTest::qWaitFor([worker] {
    const QList<Child> now = Children();
    return std::none_of(now.cbegin(), now.cend(), [worker](const Child& c) { return c.pid == worker; });
  }, 60000));
  return cost;
}

}  // namespace webtest
