// The worker run: a worker started ahead answers as one started for its job,
// goes with the last run that kept it, and neither quick navigations nor a
// worker that answers and stays leave a process, a zombie or a descriptor.
#include "app/workerprocess.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <filesystem>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>

#include "hostilepages.h"
#include "childprocesses.h"
#include "heldtemplate.h"
#include "httpresponder.h"
#include "web/pagework.h"
#include "web/webpane.h"

namespace tavrin::web {
namespace {

using webtest::Child;
using webtest::Children;
using webtest::Ended;
using webtest::PictureSeconds;
using webtest::ReadStat;
using webtest::ProcessorSeconds;
using webtest::Workers;

// The descriptors a worker run holds: the pipes to and from the worker and
// the descriptor of the process it waits for. Not the network's sockets, which
// the responder and the pane's connections close at their own pace, nor the
// event descriptors of threads, which come and go with the network's lookups.
QStringList WorkerDescriptors() {
  // The template's connection is a socket of this machine's own (the network's are not).
  QSet<QString> unixSockets;
  QFile table(QStringLiteral("/proc/net/unix"));
  if (table.open(QIODevice::ReadOnly))
    for (const QByteArray& row : table.readAll().split('\n'))
      if (const QList<QByteArray> columns = row.simplified().split(' '); columns.size() > 6)
        unixSockets.insert(QStringLiteral("socket:[%1]").arg(QString::fromLatin1(columns.at(6))));
  QStringList held;
  for (const QFileInfo& fd :
       QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    std::error_code failed;
    const QString target = QString::fromStdString(std::filesystem::read_symlink(fd.filePath().toStdString(), failed).string());
    if (target.startsWith(QLatin1String("pipe:")) || target == QLatin1String("anon_inode:[pidfd]") ||
        unixSockets.contains(target))
      held << fd.fileName() + QLatin1Char('=') + target;
  }
  return held;
}

// Runs the event loop until `done` holds; false past the hang guard.
template <typename Done>
bool Eventually(Done done) {
  QDeadlineTimer guard(60000);
  while (!done()) {
    if (guard.hasExpired()) return false;
    QTest::qWait(10);
  }
  return true;
}

// The run's answer, ok or not.
std::pair<bool, QByteArray> Answered(WorkerRun& run, const QByteArray& request, const WorkerLimits& limits = DefaultWorkerLimits()) {
  QSignalSpy done(&run, &WorkerRun::finished);
  run.Start(request, limits);
  if (done.isEmpty()) EXPECT_TRUE(done.wait(120000));  // a hang guard only
  if (done.isEmpty()) return {};
  return {done.at(0).at(0).toBool(), done.at(0).at(1).toByteArray()};
}

QByteArray PageRequest() {
  PageJob job;
  job.url = QUrl(QStringLiteral("http://127.0.0.1/page.html"));
  job.body = "<h1>A page</h1><p>Some <b>words</b> and a picture <img src=\"pic.png\"></p><ul><li>one<li>two</ul>"
             "<table border=1><tr><td>a<td>b</table>";
  return WritePageJob(job);
}

// What a worker started for `request` answers, with no run kept warm: the
// answer every worker started ahead or forked must give. Empty when it failed.
QByteArray ColdAnswer(const QByteArray& request) {
  WorkerRun cold;
  const auto [ok, answer] = Answered(cold, request);
  EXPECT_TRUE(ok);
  return ok ? answer : QByteArray();
}

// A worker that prints `output` as it stands (framed answers, or nothing),
// closes its output and stays; it reads its job to the end first when `readsJob`.
QString ScriptWorker(const QTemporaryDir& folder, const char* name, const QByteArray& output, bool readsJob) {
  const QString path = folder.filePath(QString::fromLatin1(name));
  QFile printed(path + QStringLiteral(".out"));
  EXPECT_TRUE(printed.open(QIODevice::WriteOnly));
  printed.write(output);
  printed.close();
  QFile script(path);
  EXPECT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(QByteArray("#!/bin/sh\n") + (readsJob ? "cat >/dev/null\n" : "") + "cat '" +
               printed.fileName().toUtf8() + "'\nexec >&-\nexec sleep 600\n");
  script.close();
  script.setPermissions(script.permissions() | QFile::ExeOwner);
  return path;
}

TEST(WorkerRunTest, AWorkerStartedAheadAnswersAsOneStartedForItsJob) {
  // Counted for the whole process: a pane another test left (its tests share the process) keeps workers too.
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray request = PageRequest();
  const QByteArray coldAnswer = ColdAnswer(request);
  ASSERT_FALSE(coldAnswer.isEmpty());
  EXPECT_TRUE(Eventually([&] { return Workers().isEmpty(); }));  // none is kept for a run not kept warm
  {
    WorkerRun warm;
    warm.KeepWarm();
    // Two wait: a page's job and its pictures' each find one.
    ASSERT_TRUE(Eventually([&] { return Workers().size() == 2; }));
    const QList<int> ahead = Workers();
    QTest::qWait(300);  // ready, as they mostly are when a page comes
    const auto [ok, answer] = Answered(warm, request);
    EXPECT_TRUE(ok);
    EXPECT_EQ(answer, coldAnswer);
    // One of those started ahead did the job and is gone; another took its place.
    EXPECT_TRUE(Eventually([&] {
      const QList<int> now = Workers(false);
      return now.size() == 2 && now.count(ahead.at(0)) + now.count(ahead.at(1)) == 1;
    })) << Workers(false).size();
    // A job given to a worker that is still getting ready waits for it.
    const auto [again, second] = Answered(warm, request);
    EXPECT_TRUE(again);
    EXPECT_EQ(second, coldAnswer);
  }
  // The last run kept warm takes the worker started ahead with it.
  EXPECT_TRUE(Eventually([&] { return Children().isEmpty(); }));
}

// The template among this process's descendants, 0 when there is none.
int TemplateProcess() {
  for (const Child& c : Children())
    if (c.workerTemplate && !c.zombie) return c.pid;
  return 0;
}

// While runs are kept warm, each worker is forked from the template, which
// is killed with the last such run. A template that ends, or whose worker
// crashes (a page may crash its worker to learn what the template's workers
// share), leaves no worker of its to be given a job: the next job goes to a
// worker of a fresh template, and the page is answered.
TEST(WorkerRunTest, WorkersForkedFromTheTemplateAnswerAfterItOrOneOfThemEnds) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray request = PageRequest();
  const QByteArray expected = ColdAnswer(request);
  ASSERT_FALSE(expected.isEmpty());
  struct Ending {
    const char* what;
    bool killTemplate;  // else a ready worker crashes
    int signal;
  };
  // Crashes by signals the sanitizers leave alone: a sanitized worker
  // reports a segmentation fault as a finding of its own.
  const Ending endings[] = {{"the template killed", true, SIGKILL},
                            {"a ready worker crashed", false, SIGILL},
                            {"a ready worker aborted", false, SIGABRT}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    WorkerRun warm;
    warm.KeepWarm();
    ASSERT_TRUE(Eventually([&] { return TemplateProcess() != 0 && WorkerRun::ReadyProcessIds().size() == 2; }));
    const int first = TemplateProcess();
    const QList<qint64> ready = WorkerRun::ReadyProcessIds();
    ASSERT_EQ(::kill(ending.killTemplate ? first : pid_t(ready.at(0)), ending.signal), 0);
    // The template ends either way, and its workers with it.
    EXPECT_TRUE(Eventually([&] {
      const QList<Child> now = Children();
      return std::none_of(now.cbegin(), now.cend(), [&](const Child& c) {
        return !c.zombie && (c.pid == first || ready.contains(c.pid));
      });
    }));
    const auto [ok, answer] = Answered(warm, request);
    EXPECT_TRUE(ok);
    EXPECT_EQ(answer, expected);
    EXPECT_TRUE(Eventually([&] { return TemplateProcess() != 0 && TemplateProcess() != first; }));
  }
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

// A worker forked for a run kept warm may be at work for another run when the
// last run kept warm ends: the template waits for it, then ends.
TEST(WorkerRunTest, TheTemplateOutlivesTheLastRunKeptWarmWhileOneOfItsWorkersWorks) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray request = PageRequest();
  WorkerRun other;
  QSignalSpy done(&other, &WorkerRun::finished);
  {
    WorkerRun warm;
    warm.KeepWarm();
    ASSERT_TRUE(Eventually([&] { return Workers(false).size() == 2; }));
    // Taken from those forked ahead; it waits for a next job after its answer.
    other.Start(request, DefaultWorkerLimits(), WorkerRun::Then::Wait);
    ASSERT_TRUE(done.wait(120000));
  }
  ASSERT_TRUE(other.waiting());
  EXPECT_NE(TemplateProcess(), 0);
  other.Next(request);
  ASSERT_TRUE(Eventually([&] { return done.size() == 2; }));
  EXPECT_TRUE(done.at(1).at(0).toBool());
  EXPECT_EQ(done.at(1).at(1).toByteArray(), done.at(0).at(1).toByteArray());
  other.Stop();
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

// A template that answers what it was not asked (a record of the wrong
// length once a worker is asked of it), or that drops a request and answers
// nothing, is ended, its workers with it; each page's job then goes to a
// worker started on its own, and is answered, and nothing of either is left
// once the run ends. One that first waits a second has each page's job given
// to a worker asked of it and never forked: the job was read by no one, and
// goes to a worker started for it.
TEST(WorkerRunTest, ATemplateThatAnswersOutOfTurnIsEndedAndTheJobsStillAnswered) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray request = PageRequest();
  const QString named = WorkerProgram();
  const QByteArray expected = ColdAnswer(request);
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Wrong {
    const char* what;
    const char* beforeTaking;  // shell lines
    const char* afterTaking;
    bool pagesAfterTaking;  // the first page comes once a request was taken
  };
  const Wrong wrongs[] = {{"answers out of turn at once", "", "printf 'junk!' >&0", false},
                          {"answers out of turn a second after it is asked", "sleep 1", "printf 'junk!' >&0", false},
                          {"drops a request and answers nothing", "", "", true}};
  for (const Wrong& wrong : wrongs) {
    SCOPED_TRACE(wrong.what);
    // Says it is ready (kWorkerTemplateReady as the system stores it), takes
    // one request and notes its process id; run as a worker, it is the real one.
    const QString took = folder.filePath(QStringLiteral("took"));
    QFile::remove(took);
    const QString path = folder.filePath(QStringLiteral("wrong-template.sh"));
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(QByteArray("#!/bin/sh\nif [ \"$1\" = --template ]; then\n  printf RTVT >&0\n  ") + wrong.beforeTaking +
                 "\n  head -c 1 <&0 >/dev/null\n  echo $$ >> '" + took.toUtf8() + "'\n  " + wrong.afterTaking +
                 "\n  exec sleep 600\nfi\nexec '" + named.toUtf8() + "' \"$@\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    const QStringList descriptors = WorkerDescriptors();
    SetWorkerProgram(path);
    {
      WorkerRun warm;
      warm.KeepWarm();
      const auto first = [&took] {
        QFile pids(took);
        return pids.open(QIODevice::ReadOnly) ? pids.readLine().trimmed().toInt() : 0;
      };
      if (wrong.pagesAfterTaking) ASSERT_TRUE(Eventually([&] { return first() != 0; }));
      // No job waits for its wall clock to be given again: past the hang guard.
      WorkerLimits unhurried = DefaultWorkerLimits();
      unhurried.wallMs = 600000;
      for (int page = 0; page < 3; ++page) {
        QTest::qWait(200);  // the template says it is ready and is asked for workers
        const auto [ok, answer] = Answered(warm, request, unhurried);
        EXPECT_TRUE(ok) << page;
        EXPECT_EQ(answer, expected) << page;
      }
      // Ended while the run goes on, not only with it.
      if (wrong.pagesAfterTaking)
        EXPECT_TRUE(Eventually([&] {
          const QList<Child> now = Children();
          return std::none_of(now.cbegin(), now.cend(), [&](const Child& c) { return !c.zombie && c.pid == first(); });
        }));
    }
    SetWorkerProgram(named);
    EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
    EXPECT_TRUE(Eventually([&] { return WorkerDescriptors() == descriptors; }))
        << WorkerDescriptors().join(QLatin1Char(' ')).toStdString();
  }
}

// A worker that has written its answer and closed its output is not waited
// for: the answer is taken and the worker killed, the wall clock far off.
// One that ends its output without an answer, or writes one past the bound
// or shorter than its length, has not answered.
TEST(WorkerRunTest, AWorkerThatHasAnsweredIsNotWaitedFor) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto worker = [&folder](const char* name, const QByteArray& output) {
    return ScriptWorker(folder, name, output, true);
  };
  const QString named = WorkerProgram();
  const WorkerLimits limits{.cpuMs = 2000, .dataMiB = 0, .wallMs = 600000};
  WorkerRun run;
  SetWorkerProgram(worker("answers.sh", Frame("the answer")));
  const auto [ok, answer] = Answered(run, "a job", limits);
  EXPECT_TRUE(ok);
  EXPECT_EQ(answer, QByteArray("the answer"));
  SetWorkerProgram(worker("silent.sh", ""));
  const auto [silentOk, silent] = Answered(run, "a job", limits);
  SetWorkerProgram(named);
  EXPECT_FALSE(silentOk);
  EXPECT_TRUE(silent.isEmpty());
  // An answer whose length passes the bound, and one that ends before its length: neither is taken.
  QByteArray past(kFrameHeaderBytes, Qt::Uninitialized);
  qToBigEndian<quint32>(quint32(kMaxWorkerAnswer + 1), past.data());
  const QByteArray cutShort = Frame("the whole answer").left(kFrameHeaderBytes + 3);
  for (const QByteArray& output : {past + "more", cutShort}) {
    SetWorkerProgram(worker("malformed.sh", output));
    const auto [malformedOk, malformed] = Answered(run, "a job", limits);
    SetWorkerProgram(named);
    EXPECT_FALSE(malformedOk);
    EXPECT_TRUE(malformed.isEmpty());
  }
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

// A picture's worker kept for a series decodes the next picture itself, each
// under the job's own processor limit (together they use several times it),
// and takes the next after one it could not read; a page's worker kept after
// its page takes the page's pictures the same way; a worker that writes while
// no job is given is killed, its words unread and unsaid.
TEST(WorkerRunTest, APicturesWorkerTakesTheNextPictureAndNothingElse) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  // The largest picture a page may have, under a limit of eight times what
  // its decoding costs this machine (a busy machine charges a job more than
  // a quiet one): a series of 32 passes it together four times over, on a
  // machine of any speed.
  constexpr int kSeries = 32;
  const QByteArray picture = WritePictureJob(hostile::LargestPng(), 1);
  const double cost = PictureSeconds(picture);
  const WorkerLimits limits{.cpuMs = std::max(10, int(std::ceil(8000 * cost))), .dataMiB = 0, .wallMs = 600000};
  WorkerRun run;
  QList<std::pair<bool, QByteArray>> answers;
  QObject::connect(&run, &WorkerRun::finished,
                   [&](bool ok, const QByteArray& answer) { answers.append({ok, answer}); });
  run.Start(picture, limits, WorkerRun::Then::Wait);
  ASSERT_TRUE(Eventually([&] { return answers.size() == 1; }));
  ASSERT_TRUE(answers.at(0).first);
  EXPECT_FALSE(ReadPictureAnswer(answers.at(0).second, kMaxPictureBytes).isNull());
  ASSERT_TRUE(run.waiting());
  const QList<int> worker = Workers(false);
  ASSERT_EQ(worker.size(), 1);
  const double first = ProcessorSeconds(worker.at(0));
  while (answers.size() < kSeries) {
    run.Next(picture);
    const qsizetype count = answers.size();
    ASSERT_TRUE(Eventually([&] { return answers.size() == count + 1; }));
    ASSERT_TRUE(answers.constLast().first) << answers.size() << " pictures of " << cost << " s";
    EXPECT_EQ(answers.constLast().second, answers.at(0).second);
    EXPECT_EQ(Workers(false), worker);  // the same worker
  }
  // The series went past one job's limit: each picture had its own.
  EXPECT_GT(ProcessorSeconds(worker.at(0)) - first, limits.cpuMs / 1000.0) << "each picture cost " << cost << " s";
  run.Next(WritePictureJob("not a picture", 1));
  ASSERT_TRUE(Eventually([&] { return !run.running() || run.waiting(); }));
  EXPECT_TRUE(ReadPictureAnswer(answers.constLast().second, kMaxPictureBytes).isNull());
  EXPECT_TRUE(run.waiting());
  run.Next(picture);
  ASSERT_TRUE(Eventually([&] { return run.waiting(); }));
  EXPECT_TRUE(answers.constLast().first);
  EXPECT_EQ(Workers(false), worker);
  run.Stop();
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));

  const qsizetype before = answers.size();
  run.Start(PageRequest(), limits, WorkerRun::Then::Wait);
  ASSERT_TRUE(Eventually([&] { return answers.size() == before + 1; }));
  EXPECT_TRUE(answers.constLast().first);
  ASSERT_TRUE(run.waiting());
  const QList<int> page = Workers(false);
  ASSERT_EQ(page.size(), 1);
  run.Next(WritePictureJob("not a picture", 1));
  ASSERT_TRUE(Eventually([&] { return answers.size() == before + 2; }));
  EXPECT_TRUE(ReadPictureAnswer(answers.constLast().second, kMaxPictureBytes).isNull());
  ASSERT_TRUE(run.waiting());
  run.Next(picture);
  ASSERT_TRUE(Eventually([&] { return answers.size() == before + 3; }));
  EXPECT_EQ(answers.constLast(), answers.at(0));
  EXPECT_EQ(Workers(false), page);
  run.Stop();
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString chatty = ScriptWorker(folder, "chatty.sh", Frame("one") + Frame("two, unasked"), false);
  const QString named = WorkerProgram();
  SetWorkerProgram(chatty);
  run.Start("a job", limits, WorkerRun::Then::Wait);
  SetWorkerProgram(named);
  ASSERT_TRUE(Eventually([&] { return answers.size() == before + 4; }));
  EXPECT_EQ(answers.constLast(), std::make_pair(true, QByteArray("one")));
  EXPECT_TRUE(Eventually([&] { return !run.running(); }));
  QTest::qWait(100);
  EXPECT_EQ(answers.size(), before + 4);
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

// The worker plans its cut with what its job's timer has left, which stops
// it a second or two before the system's limit would.
TEST(WorkerRunTest, AJobPlansWithTheTimeItsTimerAllows) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_CPU, &before), 0);
  if (before.rlim_cur != RLIM_INFINITY) GTEST_SKIP() << "this process has a processor limit of its own";
  EXPECT_EQ(JobTimeLeftMs(), INT_MAX);
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  // Far beyond what this test spends: neither ever stops it.
  const rlimit limit{rlim_t(used.tv_sec) + 3000, before.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_CPU, &limit), 0);
  const int beforeTimer = JobTimeLeftMs();
  itimerval timer{};
  timer.it_value.tv_sec = 1000;
  setitimer(ITIMER_PROF, &timer, nullptr);
  const int withTimer = JobTimeLeftMs();
  const itimerval off{};
  setitimer(ITIMER_PROF, &off, nullptr);
  setrlimit(RLIMIT_CPU, &before);
  EXPECT_GT(beforeTimer, 2990 * 1000);
  // The timer's own rounding, to the system's tick, aside.
  EXPECT_LT(withTimer, 1001 * 1000);
  EXPECT_GT(withTimer, 990 * 1000);
}

// Keeps workers ahead and waits until the template serves and two wait.
void KeepWarmAndReady(WorkerRun& warm) {
  warm.KeepWarm();
  ASSERT_TRUE(Eventually([] { return TemplateProcess() != 0 && WorkerRun::ReadyProcessIds().size() == 2; }));
}

// The last run kept warm takes the template with it at once, whether it
// serves or still gets ready: killed and reaped before the event loop runs
// again (never a zombie child of the window holding its descriptor), its
// workers with it.
TEST(WorkerRunTest, TheTemplateIsReapedWithTheLastRunKeptWarm) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "serving" : "getting ready");
    int serving = 0;
    {
      WorkerRun warm;
      if (ready) {
        ASSERT_NO_FATAL_FAILURE(KeepWarmAndReady(warm));
      } else {
        warm.KeepWarm();
      }
      serving = TemplateProcess();
      ASSERT_NE(serving, 0);
    }
    // No event has been read since the run went.
    const QList<Child> now = Children();
    EXPECT_TRUE(std::none_of(now.cbegin(), now.cend(), [serving](const Child& c) { return c.pid == serving; }));
    EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
  }
}

// A run's answers as they come.
struct Answers {
  explicit Answers(WorkerRun& run) {
    QObject::connect(&run, &WorkerRun::finished, [this](bool ok, const QByteArray& answer) { got.append({ok, answer}); });
  }
  // Waits for the next (false past the hang guard).
  bool Next(qsizetype before) { return Eventually([&] { return got.size() > before; }); }
  QList<std::pair<bool, QByteArray>> got;
};

// A series on `run` whose first job, `request`, is answered.
void StartSeries(WorkerRun& run, Answers& answers, const QByteArray& request) {
  run.Start(request, DefaultWorkerLimits(), WorkerRun::Then::Wait);
  ASSERT_TRUE(answers.Next(0));
  ASSERT_TRUE(answers.got.at(0).first);
}

// Gone from this process's descendants, not even a zombie: reaped by its
// template, which has then judged its end.
bool Reaped(int pid) {
  return Eventually([pid] {
    const QList<Child> now = Children();
    return std::none_of(now.cbegin(), now.cend(), [pid](const Child& c) { return c.pid == pid; });
  });
}

// The series' next job is answered as its first was, by the same worker, the
// template the same. A template replaced meanwhile took the series' worker
// with it: that is said at once, not waited for.
void SeriesGoesOn(WorkerRun& series, Answers& answers, const QByteArray& request, qint64 worker, int serving) {
  const qsizetype before = answers.got.size();
  ASSERT_EQ(TemplateProcess(), serving) << "the template was replaced since the series began";
  ASSERT_TRUE(series.waiting()) << "the series' worker has ended";
  series.Next(request);
  ASSERT_TRUE(answers.Next(before));
  EXPECT_EQ(answers.got.constLast(), answers.got.at(0));
  EXPECT_EQ(series.processId(), worker);
  EXPECT_EQ(TemplateProcess(), serving);
}

// A picture whose answer is far larger than a pipe holds.
QByteArray LargeAnswerPicture() { return WritePictureJob(hostile::Encoded(hostile::Filled(600, 600), "png"), 1); }

// Whether `pid` is in a write, as /proc tells its system call; none when it does not tell.
std::optional<bool> Writing(int pid) {
  QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
  if (!call.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray line = call.readAll();
  if (line.isEmpty()) return std::nullopt;
  return line.split(' ').value(0) == QByteArray::number(SYS_write);
}

// The worker the tests name, put back however a row ends.
struct NamedWorker {
  explicit NamedWorker(const QString& now) { SetWorkerProgram(now); }
  ~NamedWorker() { SetWorkerProgram(was); }
  NamedWorker(const NamedWorker&) = delete;
  NamedWorker& operator=(const NamedWorker&) = delete;
  const QString was = WorkerProgram();
};

struct Holding {
  const char* name;
  webtest::Held held;
};
void PrintTo(const Holding& h, std::ostream* os) { *os << h.name; }

// As the worker runs on any machine, and with its template's replies held
// back, as a busy machine may: each worker's answer may then be read before
// the reply that names it.
class HeldTemplateTest : public ::testing::TestWithParam<Holding> {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QTemporaryDir folder;
  NamedWorker named{webtest::HeldWorker(folder, GetParam().held)};
};

// Whether `pid` sleeps, as /proc tells its system call (yes when it does not tell).
bool Sleeping(int pid) {
  QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
  if (!call.open(QIODevice::ReadOnly)) return true;
  const QByteArray number = call.readAll().split(' ').value(0);
  return number.isEmpty() || number == QByteArray::number(SYS_clock_nanosleep) || number == QByteArray::number(SYS_nanosleep);
}

// Neither the window's stop of a worker blocked writing its answer (its
// pipe full) nor a signal sent to such a worker from outside is a crash:
// the template goes on, and so does another run's series on a worker it forked.
TEST_P(HeldTemplateTest, AStopOrASignalFromOutsideIsNoCrash) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray picture = LargeAnswerPicture();
  WorkerRun warm;
  ASSERT_NO_FATAL_FAILURE(KeepWarmAndReady(warm));
  WorkerRun series;
  Answers seriesAnswers(series);
  ASSERT_NO_FATAL_FAILURE(StartSeries(series, seriesAnswers, picture));
  const qint64 seriesWorker = series.processId();
  const int serving = TemplateProcess();
  struct Ending {
    const char* what;
    int signal;  // 0: the run is stopped
    int answers;  // how many the stopped run gives, and whether the one is ok
    bool ok;
  };
  const Ending endings[] = {{"the run stopped", 0, 0, false}, {"SIGPIPE", SIGPIPE, 1, true}, {"SIGTERM", SIGTERM, 1, false}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    WorkerRun blocked;
    Answers blockedAnswers(blocked);
    // The job goes to a worker forked ahead whose template has named it: its
    // id is known from the start, before any of its answer is read (the
    // template may name a worker forked for the job after its whole answer).
    ASSERT_TRUE(Eventually([] { return !WorkerRun::ReadyProcessIds().isEmpty(); }));
    blocked.Start(picture);
    const int worker = int(blocked.processId());
    ASSERT_GT(worker, 0);
    // No event is read meanwhile: nothing of its answer is taken, and the pipe fills.
    QDeadlineTimer guard(60000);
    std::optional<bool> writing;
    while ((writing = Writing(worker)) == false && !guard.hasExpired()) usleep(1000);
    if (!writing) GTEST_SKIP() << "the system does not tell a process's system call";
    ASSERT_TRUE(*writing);
    if (ending.signal == 0) blocked.Stop();
    else ASSERT_EQ(::kill(worker, ending.signal), 0);
    EXPECT_TRUE(Reaped(worker));
    EXPECT_TRUE(Eventually([&] { return blockedAnswers.got.size() >= ending.answers; }));
    ASSERT_EQ(blockedAnswers.got.size(), ending.answers);
    if (ending.answers > 0) EXPECT_EQ(blockedAnswers.got.at(0).first, ending.ok);
    SeriesGoesOn(series, seriesAnswers, picture, seriesWorker, serving);
  }
  // A job past its data memory fails, and its worker's end is no crash
  // either. (The sanitizers' builds set no memory limit.)
  if (DefaultWorkerLimits().dataMiB == 0) return;
  ASSERT_TRUE(Eventually([] { return !WorkerRun::ReadyProcessIds().isEmpty(); }));
  const int starvedWorker = int(WorkerRun::ReadyProcessIds().at(0));  // the one the next job takes
  WorkerRun starved;
  Answers starvedAnswers(starved);
  WorkerLimits starving = DefaultWorkerLimits();
  starving.dataMiB = 8;
  // Its request alone is more than that: the allocation that holds it fails.
  PageJob large;
  large.body = QByteArray(40 << 20, 'a');
  starved.Start(WritePageJob(large), starving);
  ASSERT_TRUE(starvedAnswers.Next(0));
  EXPECT_FALSE(starvedAnswers.got.at(0).first);
  EXPECT_TRUE(Reaped(starvedWorker));
  SeriesGoesOn(series, seriesAnswers, picture, seriesWorker, serving);
}

INSTANTIATE_TEST_SUITE_P(Worker, HeldTemplateTest,
                         ::testing::Values(Holding{"AsItRuns", {}}, Holding{"RepliesHeldBack", {.repliesMs = 300}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A job given to a worker of the template that the template has not named
// yet, the worker at work and its answer begun: the template, stopped after
// its fork (its replies held back here), is ended by the fork bound, or it
// is killed; the job was cut short by no fault of its page and is given once
// to a worker started for it, and the page is answered as that worker answers.
TEST(WorkerRunTest, AJobWhoseWorkerWasNeverNamedIsGivenAgain) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray page = PageRequest();
  const QByteArray expected = ColdAnswer(page);
  ASSERT_FALSE(expected.isEmpty());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Each reply after the ready one waits past the hang guard; a forked worker's answer stops after its first byte.
  const NamedWorker named(webtest::HeldWorker(folder, {.repliesMs = 600000, .answerMs = 600000}));
  WorkerLimits unhurried = DefaultWorkerLimits();
  unhurried.wallMs = 600000;  // far past the hang guard: the wall clock gives nothing again
  for (const bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "the template killed" : "the fork bound");
    // The job must find a worker asked of the template that it has forked
    // and not named: tried again in the rare round whose fork bound passes
    // before the job comes.
    bool taken = false;
    for (int round = 0; round < 5 && !taken; ++round) {
      WorkerRun warm;
      warm.KeepWarm();
      ASSERT_TRUE(Eventually([] { return TemplateProcess() != 0 && !Workers(false).isEmpty(); }));
      const int serving = TemplateProcess();
      QSignalSpy done(&warm, &WorkerRun::finished);
      warm.Start(page, unhurried);
      taken = warm.running() && warm.processId() == 0;
      if (taken && crash) {
        // Ended once its worker has begun to answer (no event is read meanwhile).
        QDeadlineTimer guard(60000);
        while (!guard.hasExpired() && !std::ranges::any_of(Workers(false), [serving](int pid) {
          const std::optional<webtest::Stat> stat = ReadStat(pid);
          return stat && stat->parent == serving && Sleeping(pid);
        }))
          usleep(1000);
        ASSERT_EQ(::kill(serving, SIGKILL), 0);
      }
      if (done.isEmpty()) ASSERT_TRUE(done.wait(120000));
      EXPECT_TRUE(done.at(0).at(0).toBool());
      EXPECT_EQ(done.at(0).at(1).toByteArray(), expected);
      if (taken) EXPECT_TRUE(Ended(serving));
    }
    EXPECT_TRUE(taken);
    EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
  }
}

// A worker that crashes, or the template killed, while another run's job is
// at work on a worker it forked: that job is answered (given once to a
// worker started for it), and so is the next page.
TEST(WorkerRunTest, ACrashCostsNoOtherJob) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray picture = WritePictureJob(hostile::LargestPng(), 1);
  const QByteArray page = PageRequest();
  const QByteArray expected = ColdAnswer(page);
  struct Ending {
    const char* what;
    bool killTemplate;  // else a ready worker crashes
    int signal;
  };
  const Ending endings[] = {{"a ready worker crashed", false, SIGILL}, {"the template killed", true, SIGKILL}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    WorkerRun warm;
    ASSERT_NO_FATAL_FAILURE(KeepWarmAndReady(warm));
    WorkerRun series;
    Answers answers(series);
    ASSERT_NO_FATAL_FAILURE(StartSeries(series, answers, picture));
    ASSERT_TRUE(Eventually([] { return !WorkerRun::ReadyProcessIds().isEmpty(); }));
    const int serving = TemplateProcess();
    const qint64 ready = WorkerRun::ReadyProcessIds().at(0);
    // The next picture is at work (a large one takes a while) as the template ends.
    series.Next(picture);
    ASSERT_EQ(::kill(ending.killTemplate ? serving : pid_t(ready), ending.signal), 0);
    ASSERT_TRUE(answers.Next(1));
    EXPECT_EQ(answers.got.at(1), answers.got.at(0));
    EXPECT_TRUE(Eventually([&] { return TemplateProcess() != serving; }));
    const auto [ok, answer] = Answered(warm, page);
    EXPECT_TRUE(ok);
    EXPECT_EQ(answer, expected);
  }
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

// A job given again after its template ended (killed here, as the job
// began) goes to a worker started for it, which on a busy machine may take a
// while to get ready: here one that waits longer than the job's wall clock
// before it starts. The job's wall clock starts again, whole, once that
// worker takes the job, and the page is answered as a worker started for it answers.
TEST(WorkerRunTest, AJobGivenAgainHasItsWholeLimitsFromItsSecondStart) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  PageJob job;
  job.url = QUrl(QStringLiteral("http://127.0.0.1/page.html"));
  job.body = hostile::Table(100, 5, "a cell of words");
  const QByteArray page = WritePageJob(job);
  const QByteArray expected = ColdAnswer(page);
  ASSERT_FALSE(expected.isEmpty());
  WorkerLimits limits = DefaultWorkerLimits();
  limits.wallMs = 3000;
  const QString real = WorkerProgram();
  QTemporaryDir folder;
  const QString slow = folder.filePath(QStringLiteral("slow-start"));
  {
    QFile script(slow);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nsleep " + QByteArray::number(limits.wallMs / 1000 + 1) + "\nexec '" + real.toUtf8() +
                 "' \"$@\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
  }
  {
    WorkerRun warm;
    ASSERT_NO_FATAL_FAILURE(KeepWarmAndReady(warm));
    const int serving = TemplateProcess();
    QSignalSpy done(&warm, &WorkerRun::finished);
    QElapsedTimer took;
    took.start();
    warm.Start(page, limits);
    // The job is on a worker forked from the template, which ends now; the
    // worker started for the job again is slow to start.
    SetWorkerProgram(slow);
    ASSERT_EQ(::kill(serving, SIGKILL), 0);
    EXPECT_TRUE(Eventually([&] { return !done.isEmpty(); }));
    ASSERT_FALSE(done.isEmpty());
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_EQ(done.at(0).at(1).toByteArray(), expected);
    EXPECT_GT(took.elapsed(), limits.wallMs);
  }
  SetWorkerProgram(real);
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

// A template that does not answer for a worker (stopped here) is ended after
// a short while, and the page goes to a worker started for it: it is shown
// long before its own wall clock would have passed.
TEST(WorkerRunTest, AStoppedTemplateIsEndedAndThePageShown) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray page = PageRequest();
  const QByteArray expected = ColdAnswer(page);
  {
    WorkerRun warm;
    ASSERT_NO_FATAL_FAILURE(KeepWarmAndReady(warm));
    const int stopped = TemplateProcess();
    const QList<qint64> ready = WorkerRun::ReadyProcessIds();
    ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
    // No worker waits ready: the page's is asked of the stopped template.
    for (const qint64 pid : ready) ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    for (const qint64 pid : ready) ASSERT_TRUE(Eventually([pid] { return Ended(int(pid)); }));
    WorkerLimits unhurried = DefaultWorkerLimits();
    unhurried.wallMs = 600000;  // far past the hang guard
    const auto [ok, answer] = Answered(warm, page, unhurried);
    EXPECT_TRUE(ok);
    EXPECT_EQ(answer, expected);
    EXPECT_TRUE(Eventually([&] { return TemplateProcess() != stopped; }));
  }
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

// A worker file replaced while the template runs (an update): a fresh
// template of the new file takes over, and the next page's worker is its.
TEST(WorkerRunTest, AReplacedWorkerFileStartsAFreshTemplate) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString named = WorkerProgram();
  const QString copy = folder.filePath(QStringLiteral("tavrin-pageworker"));
  ASSERT_TRUE(QFile::copy(named, copy));
  SetWorkerProgram(copy);
  {
    WorkerRun warm;
    ASSERT_NO_FATAL_FAILURE(KeepWarmAndReady(warm));
    const int old = TemplateProcess();
    const QString update = folder.filePath(QStringLiteral("update"));
    ASSERT_TRUE(QFile::copy(named, update));
    ASSERT_EQ(::rename(QFile::encodeName(update).constData(), QFile::encodeName(copy).constData()), 0);
    ASSERT_TRUE(Eventually([&] {
      return TemplateProcess() != 0 && TemplateProcess() != old && WorkerRun::ReadyProcessIds().size() == 2;
    }));
    Answers answers(warm);
    warm.Start(PageRequest(), DefaultWorkerLimits(), WorkerRun::Then::Wait);
    ASSERT_TRUE(answers.Next(0));
    EXPECT_TRUE(answers.got.at(0).first);
    const std::optional<webtest::Stat> worker = ReadStat(int(warm.processId()));
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->parent, TemplateProcess());
  }
  SetWorkerProgram(named);
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

// The child a template forks as it gets ready (to learn which pages a job
// uses), caught while it works: the template's first child, as the window
// asks no worker of a template it has not heard ready from, and reads nothing
// meanwhile. 0 when it came and went unseen.
int CaughtProbe() {
  QDeadlineTimer guard(60000);
  int workerTemplate = 0;
  while (workerTemplate == 0 && !guard.hasExpired()) workerTemplate = TemplateProcess();
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(workerTemplate));
  while (workerTemplate != 0 && !guard.hasExpired()) {
    if (!children.open(QIODevice::ReadOnly)) return 0;
    const QByteArray listed = children.readAll().trimmed();
    children.close();
    if (!listed.isEmpty()) return listed.split(' ').constFirst().toInt();
    usleep(200);
  }
  return 0;
}

// The template's probe stopped from outside (which no alarm of its own would
// end) or crashed as it works: pages meanwhile go to workers started for
// them, the template gets ready all the same (a stopped probe is killed once
// its time is up), and its workers answer as a worker started for the job does.
// The probe stops itself as it begins (a busy machine could otherwise run it
// through before it is seen), and is sent its signal and let go on.
TEST(WorkerRunTest, AProbeStoppedOrCrashedCostsNoPage) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  const QByteArray request = PageRequest();
  const QByteArray expected = ColdAnswer(request);
  ASSERT_FALSE(expected.isEmpty());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const NamedWorker named(webtest::HeldWorker(folder, {.stoppedProbe = true}));
  for (const int signal : {SIGSTOP, SIGILL}) {
    SCOPED_TRACE(strsignal(signal));
    {
      WorkerRun warm;
      warm.KeepWarm();
      const int probe = CaughtProbe();
      ASSERT_NE(probe, 0) << "no template forked its probe";
      ASSERT_EQ(::kill(probe, signal), 0);
      if (signal != SIGSTOP) ASSERT_EQ(::kill(probe, SIGCONT), 0);
      const auto [ok, answer] = Answered(warm, request);
      EXPECT_TRUE(ok);
      EXPECT_EQ(answer, expected);
      ASSERT_TRUE(Eventually([] { return TemplateProcess() != 0 && WorkerRun::ReadyProcessIds().size() == 2; }));
      EXPECT_TRUE(Ended(probe));
      Answers answers(warm);
      warm.Start(request, DefaultWorkerLimits(), WorkerRun::Then::Wait);
      ASSERT_TRUE(answers.Next(0));
      EXPECT_TRUE(answers.got.at(0).first);
      EXPECT_EQ(answers.got.at(0).second, expected);
      const std::optional<webtest::Stat> worker = ReadStat(int(warm.processId()));
      ASSERT_TRUE(worker);
      EXPECT_EQ(worker->parent, TemplateProcess());
    }
    EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
  }
}

// A descriptor of the window's that its children would inherit (opened
// without close-on-exec) is in no worker's or template's table.
TEST(WorkerRunTest, AWorkerHoldsNoDescriptorOfTheWindows) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath(QStringLiteral("open-for-writing")).toStdString();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  {
    // One started for its job, the template and those it forks.
    WorkerRun own;
    Answers answers(own);
    own.Start(PageRequest(), DefaultWorkerLimits(), WorkerRun::Then::Wait);
    ASSERT_TRUE(answers.Next(0));
    WorkerRun warm;
    ASSERT_NO_FATAL_FAILURE(KeepWarmAndReady(warm));
    QList<qint64> processes = WorkerRun::ReadyProcessIds();
    processes << own.processId() << TemplateProcess();
    for (const qint64 pid : processes) {
      SCOPED_TRACE(pid);
      const QDir table(QStringLiteral("/proc/%1/fd").arg(pid));
      ASSERT_TRUE(table.exists());
      for (const QString& entry : table.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        std::error_code failed;
        EXPECT_NE(std::filesystem::read_symlink(table.filePath(entry).toStdString(), failed).string(), path) << entry.toStdString();
      }
    }
  }
  ::close(fd);
  EXPECT_TRUE(Eventually([] { return Children().isEmpty(); }));
}

struct Navigations {
  const char* name;
  const char* program;  // the worker program, in a folder of the test's: "": the worker built
  bool executable;
};
void PrintTo(const Navigations& n, std::ostream* os) { *os << n.name; }

class QuickNavigationsTest : public ::testing::TestWithParam<Navigations> {};

// A run that is stopped, or given another job, kills the worker at work;
// the pane's quick navigations, each stopping the page before mid-work,
// leave nothing behind once the pane has gone, whether the worker works or
// cannot start at all (then every page fails as it comes).
TEST_P(QuickNavigationsTest, LeaveNoWorkerZombieOrDescriptor) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  webtest::HttpResponder http;
  http.Set(QStringLiteral("/page.html"), {.body = "<p>A page<img src=\"pic.png\"></p>" + QByteArray("<p>words").repeated(300)});
  http.Set(QStringLiteral("/pic.png"), {.contentType = "image/png", .body = hostile::SmallPng()});
  const QString address = http.Base() + QStringLiteral("/page.html");
  const auto local = [](const QString& host) { return host == QLatin1String("127.0.0.1"); };
  const auto shown = [&](WebPane& pane) {
    QSignalSpy done(&pane, &WebPane::picturesDone);
    pane.Navigate(address);
    if (done.isEmpty()) EXPECT_TRUE(done.wait(120000));
  };
  {
    // The network's and the fonts' own descriptors are open from the first page on.
    WebPane first;
    first.setHostFilter(local);
    shown(first);
  }
  EXPECT_TRUE(Eventually([&] { return Children().isEmpty(); }));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString named = WorkerProgram();
  const bool works = QByteArrayView(GetParam().program).isEmpty();
  if (!works) {
    const QString program = folder.filePath(QString::fromLatin1(GetParam().program));
    if (!GetParam().executable) {
      QFile plain(program);
      ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
      plain.write("#!/bin/sh\nexit 0\n");
    }
    SetWorkerProgram(program);
  }
  const QStringList descriptors = WorkerDescriptors();
  {
    WebPane pane;
    pane.setHostFilter(local);
    int stopped = 0;
    for (int i = 0; i < 200; ++i) {
      pane.Navigate(address);
      // Half of them left while their worker works, the others while they are fetched.
      if (i % 2) {
        EXPECT_TRUE(Eventually([&] { return pane.working() || !pane.loading(); }));
        if (pane.working()) ++stopped;
      }
      EXPECT_LE(Workers().size(), 5);  // at work, ahead, and killed but not yet reaped
    }
    if (works) EXPECT_GT(stopped, 0);
    shown(pane);
    EXPECT_EQ(pane.showingLocalPage(), !works) << pane.failure().toStdString();
    if (!works) EXPECT_EQ(pane.failure(), QStringLiteral("This page could not be shown."));
  }
  SetWorkerProgram(named);
  EXPECT_TRUE(Eventually([&] { return Children().isEmpty(); }));
  // None that was not there before (the process may hold others of its own).
  const auto added = [&descriptors] {
    const QStringList now = WorkerDescriptors();
    return QSet<QString>(now.cbegin(), now.cend()).subtract(QSet<QString>(descriptors.cbegin(), descriptors.cend()));
  };
  EXPECT_TRUE(Eventually([&] { return added().isEmpty(); })) << added().values().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Workers, QuickNavigationsTest,
                         ::testing::Values(Navigations{"TheWorker", "", true},
                                           Navigations{"WorkerMissing", "missing-worker", true},
                                           Navigations{"WorkerNotExecutable", "plain-file", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A worker started ahead that ended after the event loop last ran is not
// given the page, which a fresh worker builds and the pane shows.
TEST(WorkerRunTest, AReadyWorkerThatHasEndedIsNotGivenThePage) {
  if (WorkerRun::RunsKeptWarm() > 0) GTEST_SKIP() << "a pane of another test in this process keeps workers ahead";
  WebPane pane;
  pane.setHostFilter([](const QString&) { return false; });
  const QUrl url(QStringLiteral("http://site.example/page.html"));
  {
    // The pane keeps workers ahead from its first page on.
    QSignalSpy shown(&pane, &WebPane::pageShown);
    pane.ShowContent("<p>First</p>", QStringLiteral("text/html"), url);
    if (shown.isEmpty()) ASSERT_TRUE(shown.wait(60000));
  }
  for (int round = 0; round < 3; ++round) {
    QSignalSpy shown(&pane, &WebPane::pageShown);
    // Two wait for the next page once the last is done.
    // Asked of the run: a list of processes may hold the last page's worker, killed and not yet ended.
    ASSERT_TRUE(Eventually([&] { return !pane.working() && WorkerRun::ReadyProcessIds().size() == 2; })) << round;
    QList<int> running;
    for (const qint64 pid : WorkerRun::ReadyProcessIds()) {
      ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
      running.append(int(pid));
    }
    // An ended process is not read again: once reaped, its id may be another's.
    QDeadlineTimer guard(60000);
    while (!running.isEmpty() && !guard.hasExpired()) {
      running.removeIf(Ended);
      if (!running.isEmpty()) usleep(1000);
    }
    ASSERT_TRUE(running.isEmpty());
    pane.ShowContent("<p>Round " + QByteArray::number(round) + "</p>", QStringLiteral("text/html"), url);
    if (shown.isEmpty()) ASSERT_TRUE(shown.wait(60000));
    EXPECT_FALSE(pane.showingLocalPage()) << round << ": " << pane.failure().toStdString();
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("Round %1").arg(round));
  }
}

}  // namespace
}  // namespace tavrin::web
