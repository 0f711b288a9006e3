// Another copy of Tavrin, run beside a test's own: the start-up and the main
// window's load as the program runs them, on the settings folder and the demo
// prefix it is given. Each box it shows is printed as one line "BOX <text>"
// (line breaks as " | "); a question is answered No, a picker cancelled.
//   othercopy start <settings folder> <prefix> [<circuit folder>]
//       starts, then closes as a user does (the working copies go); with a
//       circuit's folder, shows that circuit on the Track AI page first and
//       prints "PAGE <what the page says of it>" (empty when it is open).
//   othercopy edit-and-die <settings folder> <prefix> <section> <key> <value>
//       starts, writes the value into its AI working copy and is killed.
//   othercopy edit-and-commit <settings folder> <prefix> <section> <key> <value>
//       starts, writes the value into its AI working copy and closes, every
//       question answered Yes (the overwrite question commits it).
#include <signal.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <cstdio>
#include <memory>

#include "app/globals.h"
#include "app/inifile.h"
#include "app/startup.h"
#include "app/workerprocess.h"
#include "assistant/load.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/settingsstore.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"
#include "web/webpages.h"

namespace {

class PrintedDialogs : public platform::dialogs::Seam {
 public:
  bool answerYes = false;
  void MessageBox(const QString& text, const QString&, platform::dialogs::Icon) override { Print(text); }
  void SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips>) override { Print(text); }
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override {
    Print(QStringLiteral("QUESTION ") + request.message);
    return answerYes;
  }
  QString SelectFile(const QString&, const QString&, const QString& caption) override {
    Print(QStringLiteral("PICKER ") + caption);
    return {};
  }
  QString ChooseTeam() override { return {}; }

 private:
  static void Print(QString text) {
    text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    std::printf("BOX %s\n", text.toUtf8().constData());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const bool die = args.value(0) == QLatin1String("edit-and-die");
  const bool commit = args.value(0) == QLatin1String("edit-and-commit");
  if (args.size() < (die || commit ? 6 : 3)) return 2;
  tavrin::SetWorkerProgram(QStringLiteral(TAVRIN_WORKER_PROGRAM));
  PrintedDialogs dialogs;
  dialogs.answerYes = commit;
  platform::dialogs::Install(&dialogs);
  platform::settingsstore::SetFolder(args[1]);
  tavrin::ResetGlobals();
  platform::drives::SetCurrent(platform::drives::DriveList::FromWinePrefix(args[2]));
  if (tavrin::Main() != tavrin::StartupOutcome::ShowSplash) {
    std::printf("ENDED AT START\n");
    return 0;
  }
  auto window = std::make_unique<tavrin::frmAI>();
  tavrin::web::SetHostFilter(*window, [](const QString&) { return false; });
  tavrin::assistant::SetLoader(*window, [](const QString&, const QString&) { return nullptr; });
  window->Load();
  std::printf("LOADED\n");
  if (args.value(0) == QLatin1String("start") && args.size() > 3) {
    tavrin::frmAI& w = *window;
    w.pages.Make(tavrin::tracks::kPage);
    for (const auto& entry : w.tracks.Entries)
      if (QFileInfo(entry.folder).canonicalFilePath() == QFileInfo(args[3]).canonicalFilePath())
        tavrin::tracks::ReadTrackAI(w, entry, tavrin::tracks::WorkingCopyIn(w, entry.folder));
    const QLabel* note = w.tracks.NotOpenNote;
    std::printf("PAGE %s\n", note && !note->isHidden() ? note->text().toUtf8().constData() : "");
  }
  std::fflush(stdout);
  if (die) {
    tavrin::WriteIniValue(args[3], args[4], args[5], tavrin::AIWorkingCopy);
    ::raise(SIGKILL);
  }
  if (commit) {
    if (!tavrin::WriteIniValue(args[3], args[4], args[5], tavrin::AIWorkingCopy)) return 3;
    window->saving.AIFileChanged = true;
  }
  window->Unload();
  platform::dialogs::Install(nullptr);
  return 0;
}
