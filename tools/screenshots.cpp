// Opens the program's windows offscreen on a fresh demo simulation and saves
// each as a PNG, for the README.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "app/frmabout.h"
#include "mainwindow/frmai.h"
#include "app/frmfile.h"
#include "app/frmmsgbox.h"
#include "app/frmsplash.h"
#include "app/frmyesno.h"
#include "app/resources.h"
#include "app/startup.h"
#include "demosim.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/settingsstore.h"
#include "web/mainmenu.h"

namespace {

// Nothing may wait for a person here: every question is answered No.
class SilentSeam : public platform::dialogs::Seam {
 public:
  void MessageBox(const QString& text, const QString&, platform::dialogs::Icon) override { Note(text); }
  void SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips>) override { Note(text); }
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& r) override {
    Note(r.message);
    return false;
  }
  QString SelectFile(const QString&, const QString&, const QString& caption) override {
    Note(caption);
    return {};
  }

 private:
  static void Note(const QString& text) { std::fprintf(stderr, "shown: %s\n", qPrintable(text)); }
};

bool Save(QWidget* w, const QString& folder, const QString& name) {
  w->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const bool ok = w->grab().save(folder + QLatin1Char('/') + name);
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(name));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
  if (!QDir().mkpath(out)) return 1;

  QTemporaryDir work;
  if (!work.isValid()) return 1;
  const QString prefix = work.path() + QStringLiteral("/prefix");
  QString log;
  QTextStream sink(&log);
  if (demosim::Run({prefix}, sink, sink) != 0) {
    std::fprintf(stderr, "%s", qPrintable(log));
    return 1;
  }
  qputenv("WINEPREFIX", prefix.toLocal8Bit());
  platform::drives::ResetCurrent();
  platform::settingsstore::SetFolder(work.path() + QStringLiteral("/settings"));
  SilentSeam seam;
  platform::dialogs::Install(&seam);

  bool ok = tavrin::Main() == tavrin::StartupOutcome::ShowSplash;
  tavrin::frmSplash splash([] {});
  splash.setAttribute(Qt::WA_DeleteOnClose, false);
  splash.Load();
  ok = Save(&splash, out, QStringLiteral("splash.png")) && ok;
  splash.hide();

  {
    tavrin::frmAI window;
    window.Load();
    tavrin::TickCredits(window);
    ok = Save(&window, out, QStringLiteral("main-menu.png")) && ok;
    tavrin::SelectMainPage(window, false);
    ok = Save(&window, out, QStringLiteral("ai-pages.png")) && ok;
    tavrin::SelectMainPage(window, true);
    ok = Save(&window, out, QStringLiteral("file-management.png")) && ok;
    // The Track AI page: "Cars && Tracks", then "Tracks".
    tavrin::SelectMainPage(window, false);
    window.tabDrivers(0)->setCurrentIndex(3);
    window.tabDrivers(19)->setCurrentIndex(0);
    ok = Save(&window, out, QStringLiteral("track-ai.png")) && ok;
    window.hide();
  }

  tavrin::frmMsgBox message;
  message.SetMessage(tavrin::LoadResString(105));
  message.Load();
  ok = Save(&message, out, QStringLiteral("message-box.png")) && ok;

  tavrin::frmYesNo question;
  question.SetMessage(tavrin::LoadResString(116));
  question.SetMyWidth(4100);
  question.SetMyHeight(1700);
  question.Load();
  ok = Save(&question, out, QStringLiteral("yes-no-box.png")) && ok;

  tavrin::frmFile picker;
  picker.SetPath(platform::drives::Current().StartFolder());
  picker.SetPattern(QStringLiteral("*.ini"));
  picker.SetTopCaption(QStringLiteral(" Please select the orvo_ai.ini file..."));
  picker.Load();
  ok = Save(&picker, out, QStringLiteral("file-picker.png")) && ok;

  tavrin::frmAbout about;
  about.Load();
  ok = Save(&about, out, QStringLiteral("about-box.png")) && ok;

  platform::dialogs::Install(nullptr);
  return ok ? 0 : 1;
}
