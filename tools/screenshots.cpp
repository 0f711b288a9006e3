// Opens the program's windows offscreen on a fresh demo simulation and saves
// each as a PNG, for the README.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/busywork.h"
#include "app/frmabout.h"
#include "app/frmfile.h"
#include "app/frmmsgbox.h"
#include "app/frmsplash.h"
#include "app/frmteamfolder.h"
#include "app/frmyesno.h"
#include "app/globals.h"
#include "app/resources.h"
#include "app/skinneddialog.h"
#include "app/startup.h"
#include "app/workerprocess.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/characterwindow.h"
#include "assistant/lessons.h"
#include "assistant/placement.h"
#include "cars/carmanager.h"
#include "cars/frmcarfolder.h"
#include "compare/compare.h"
#include "demosim.h"
#include "drivers/drivereditor.h"
#include "files/filemanagement.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/settingsstore.h"
#include "profiles/frmprofile.h"
#include "profiles/profiles.h"
#include "racefiles/racefiles.h"
#include "web/frmbrowser.h"
#include "web/frmurl.h"
#include "web/helpwindow.h"
#include "web/mainmenu.h"
#include "web/webpages.h"
#include "web/webpane.h"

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

// Saves a picture put together here; `ready` false counts as not saved.
// The pictures never go online: every page is the local page.
const tavrin::web::HostFilter kOffline = [](const QString&) { return false; };

bool SavePicture(const QImage& picture, const QString& folder, const QString& name, bool ready = true) {
  const bool ok = ready && picture.save(folder + QLatin1Char('/') + name);
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(name));
  return ok;
}

bool Save(QWidget* w, const QString& folder, const QString& name) {
  w->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return SavePicture(w->grab().toImage(), folder, name);
}

// The assistant with its word balloon: two windows of their own, put
// together on one transparent picture. The voice is silent and instant.
bool SaveAssistant(const QString& folder) {
  using tavrin::assistant::AssistantAgent;
  AssistantAgent agent(nullptr, AssistantAgent::Timing::Instant);
  agent.ShowCharacter();
  agent.MoveTo(400, 300);
  agent.PlayAnimation(QStringLiteral("Explain"));
  agent.Speak(QStringLiteral("Hello! Right-click me for lessons, or \\emp\\drag me wherever you like."));
  for (int i = 0; i < 200 && !agent.Idle(); ++i) QApplication::processEvents();
  QWidget* character = agent.Window();
  QWidget* balloon = agent.Window()->BalloonWindow();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QRect area = character->geometry().united(balloon->geometry());
  QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    p.drawPixmap(balloon->geometry().topLeft() - area.topLeft(), balloon->grab());
    p.drawImage(character->geometry().topLeft() - area.topLeft(), agent.Window()->Picture());
  }
  return SavePicture(picture, folder, QStringLiteral("assistant.png"));
}

// The assistant's command menu open beside the main window, all on one picture.
bool SaveCommandMenu(tavrin::frmAI& window, const QString& folder) {
  using tavrin::assistant::AssistantAgent;
  AssistantAgent* agent = tavrin::assistant::Agent(window);
  if (!agent) return false;
  window.tmr(0)->stop();
  window.show();
  tavrin::assistant::BuildCommandMenu(window, 1);
  agent->Commands().Caption = QStringLiteral("Merlin Commands");
  agent->ShowCharacter();
  for (int i = 0; i < 200 && !agent->Idle(); ++i) QApplication::processEvents();
  QWidget* character = agent->Window();
  emit agent->Window()->MenuWanted(character->geometry().center());
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QMenu* menu = agent->Window()->OpenMenu();
  if (!menu) return false;
  const QPixmap main = window.grab();
  const QImage wizard = agent->Window()->Picture();
  const QPixmap commands = menu->grab();
  QImage picture(main.width() + wizard.width() + commands.width() + 16,
                 std::max({main.height(), wizard.height() + commands.height()}), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    p.drawPixmap(0, 0, main);
    p.drawImage(main.width() + 8, 0, wizard);
    p.drawPixmap(main.width() + 8 + wizard.width() / 2, wizard.height() / 2, commands);
  }
  menu->close();
  agent->Stop();
  agent->HideCharacter();
  for (int i = 0; i < 200 && !agent->Idle(); ++i) QApplication::processEvents();
  return SavePicture(picture, folder, QStringLiteral("assistant-command-menu.png"));
}

// The window's character replaced by an instant, silent one, its timers stopped.
tavrin::assistant::AssistantAgent* PutInstantCharacter(tavrin::frmAI& window) {
  using tavrin::assistant::AssistantAgent;
  auto owned = std::make_unique<AssistantAgent>(nullptr, AssistantAgent::Timing::Instant);
  AssistantAgent* agent = owned.get();
  window.assistant.AssistantCharacter = std::move(owned);
  tavrin::assistant::ConnectCharacter(window);
  agent->SetAnchor(&window);
  window.tmr(0)->stop();
  window.tmr(2)->stop();
  return agent;
}

// The first AI lesson has said its line beside the current AI file.
bool SaidItsLine(const tavrin::assistant::AssistantAgent& agent) {
  const QStringList& t = agent.Transcript();
  const qsizetype at = t.indexOf(QStringLiteral("speak This is the currently selected AI file."));
  return at >= 0 && t.indexOf(QRegularExpression(QStringLiteral("complete \\d+")), at) >= 0;
}

// A lesson in progress: the first AI lesson runs with an instant, silent
// character until it stands beside the current AI file on the Programs page
// and has said its line; the window, the character and its balloon on one picture.
bool SaveLessonInProgress(tavrin::frmAI& window, const QString& folder) {
  tavrin::assistant::AssistantAgent* agent = PutInstantCharacter(window);
  window.show();
  window.move(160, 40);  // room for the character left of the Programs page
  agent->ShowCharacter();
  for (int i = 0; i < 200 && !agent->Idle(); ++i) QApplication::processEvents();
  agent->ClearTranscript();
  tavrin::assistant::Agent1_Command(window, QStringLiteral("AILesson1"));
  auto said = [agent] { return SaidItsLine(*agent); };
  for (int i = 0; i < 20000 && !said(); ++i) QApplication::processEvents();
  QWidget* character = agent->Window();
  QWidget* balloon = agent->Window()->BalloonWindow();
  const bool ready = said() && balloon->isVisible();
  if (!ready) std::fprintf(stderr, "%s\n", qPrintable(agent->Transcript().join(QLatin1Char('\n'))));
  const QRect main = window.frameGeometry();
  const QRect area = main.united(character->geometry()).united(balloon->geometry());
  QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    p.drawPixmap(window.geometry().topLeft() - area.topLeft(), window.grab());
    p.drawImage(character->geometry().topLeft() - area.topLeft(), agent->Window()->Picture());
    p.drawPixmap(balloon->geometry().topLeft() - area.topLeft(), balloon->grab());
  }
  agent->Stop();
  return SavePicture(picture, folder, QStringLiteral("lesson-in-progress.png"), ready);
}

// Lets a real window system map, place and draw what was shown.
void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

// What the X server shows in the area around the given windows, as a person
// at the screen sees it (no composing of separate pictures).
bool SaveScreen(std::initializer_list<const QWidget*> windows, const QString& folder, const QString& name) {
  QRect area;
  for (const QWidget* w : windows)
    if (w && w->isVisible()) area = area.united(w->frameGeometry());
  QScreen* screen = QGuiApplication::primaryScreen();
  area = area.adjusted(-16, -16, 16, 16).intersected(screen->geometry());
  return SavePicture(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(), folder, name,
                     !area.isEmpty());
}

// A lesson on the real desktop, stopped where the character has said the line
// that starts so, and said again so its balloon shows it: the character and
// the balloon beside what the line explains, clear of it.
bool SaveLessonOnDesktop(tavrin::frmAI& window, tavrin::assistant::AssistantAgent* agent, const QString& lesson,
                         const QString& line, const QString& folder, const QString& name) {
  const QString spoken = QStringLiteral("speak ") + line;
  agent->ClearTranscript();
  tavrin::assistant::Agent1_Command(window, lesson);
  auto said = [&] {
    const QStringList& t = agent->Transcript();
    for (qsizetype i = 0; i < t.size(); ++i)
      if (t[i].startsWith(spoken)) return t.indexOf(QRegularExpression(QStringLiteral("complete \\d+")), i) >= 0;
    return false;
  };
  QElapsedTimer t;
  t.start();
  while (!said() && t.elapsed() < 20000) QApplication::processEvents();
  if (!said()) std::fprintf(stderr, "%s\n", qPrintable(agent->Transcript().join(QLatin1Char('\n'))));
  const bool ready = said();
  QString text;
  for (const QString& l : agent->Transcript())
    if (l.startsWith(spoken)) text = l.mid(6);
  agent->Stop();
  agent->Speak(text);
  Pump(800);
  tavrin::assistant::CharacterWindow* character = agent->Window();
  const bool ok = ready && SaveScreen({&window, character, character->BalloonWindow()}, folder, name);
  agent->Stop();
  Pump(200);
  return ok;
}

// The program's real file picker while a lesson waits for it: the screen is
// saved under the next name once the character has asked for the choice,
// then the picker is cancelled.
class PickerShots : public SilentSeam {
 public:
  PickerShots(std::function<bool(const QString&, QWidget*)> save, QStringList names)
      : save_(std::move(save)), names_(std::move(names)) {}
  QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) override {
    tavrin::frmFile picker(tavrin::ShownMainWindow());
    picker.SetPath(startFolder);
    picker.SetPattern(pattern);
    picker.SetTopCaption(caption);
    const QString name = names_.value(taken_++);
    QTimer::singleShot(1500, &picker, [&] {
      if (!name.isEmpty()) ok = save_(name, &picker) && ok;
      picker.done(0);
    });
    picker.exec();
    return {};
  }
  // The user following the lesson wants a Standard file; other questions answer No.
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& r) override {
    return r.message.startsWith(QLatin1String("No Standard file is recorded.")) || SilentSeam::SkinnedYesNo(r);
  }
  bool ok = true;
  int taken() const { return taken_; }

 private:
  std::function<bool(const QString&, QWidget*)> save_;
  QStringList names_;
  int taken_ = 0;
};

// Where the windows the main window opens stand on the real desktop, with
// the main window at the screen's top-left corner: printed, and the online
// help's browser window saved.
bool SaveOpenedWindows(tavrin::frmAI& window, const QString& folder) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window.move(screen.topLeft());
  Pump(500);
  window.web.InternetConnected = true;
  const auto print = [&](const char* what, const QWidget* w) {
    const QRect f = w->frameGeometry();
    std::printf("%s: frame %d,%d %dx%d (main %d,%d %dx%d, screen %dx%d)%s\n", what, f.x(), f.y(), f.width(),
                f.height(), window.frameGeometry().x(), window.frameGeometry().y(), window.frameGeometry().width(),
                window.frameGeometry().height(), screen.width(), screen.height(),
                screen.contains(f) ? "" : " NOT ON THE SCREEN");
    return screen.contains(f);
  };
  bool ok = true;
  tavrin::web::frmBrowser* browser = tavrin::web::OpenBrowserFromMainWindow(window, tavrin::web::OnlineHelpURL(tavrin::WebsiteURL), false);
  Pump(1500);
  ok = print("online help browser", browser) && ok;
  ok = SaveScreen({&window, browser}, folder, QStringLiteral("browser-window-desktop.png")) && ok;
  browser->close();
  browser = tavrin::web::OpenBrowserFromMainWindow(window, tavrin::WebsiteURL, true);
  Pump(1500);
  ok = print("website browser", browser) && ok;
  browser->close();
  tavrin::web::ShowHelpFile();
  Pump(1500);
  ok = print("help window", tavrin::web::CurrentHelpWindow()) && ok;
  tavrin::web::CurrentHelpWindow()->close();
  Pump(300);
  window.move(screen.center() - QPoint(window.frameGeometry().width() / 2, window.frameGeometry().height() / 2));
  Pump(500);
  return ok;
}

// The character on a real X desktop: beside the page its lesson explains, and
// beside a question box, its balloon clear of the box's buttons.
bool SaveDesktop(const QString& folder) {
  using tavrin::assistant::AssistantAgent;
  std::printf("character windows: %s\n",
              tavrin::assistant::DefaultSurface() == tavrin::assistant::Surface::Shaped ? "shaped" : "translucent");
  tavrin::frmAI window;
  tavrin::web::SetHostFilter(window, kOffline);
  window.Load();
  // The character comes after the first paint: here before it is replaced.
  window.WaitForCharacter();
  AssistantAgent* agent = PutInstantCharacter(window);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window.show();
  window.move(screen.center() - QPoint(window.frameGeometry().width() / 2, window.frameGeometry().height() / 2));
  Pump(500);
  agent->ShowCharacter();
  // Shown before the lesson is chosen: a command first stops what the character still has queued.
  Pump(300);
  tavrin::assistant::Agent1_Command(window, QStringLiteral("AILesson1"));
  auto said = [agent] { return SaidItsLine(*agent); };
  QElapsedTimer t;
  t.start();
  while (!said() && t.elapsed() < 20000) QApplication::processEvents();
  // The lesson stops where it stands: its stored lines press nothing.
  window.assistant.PressAIFileCreate = window.assistant.TypeAIFileName = window.assistant.PressAIFileSave = false;
  agent->Stop();
  tavrin::assistant::CharacterWindow* character = agent->Window();
  QWidget* balloon = character->BalloonWindow();
  agent->Speak(QStringLiteral("This is the currently selected AI file."));
  Pump(500);
  // The main window comes forward as a click on it brings it; the character stays in front.
  window.raise();
  window.activateWindow();
  Pump(800);
  bool ok = SaveScreen({&window, character, balloon}, folder, QStringLiteral("assistant-beside-page.png"));

  // The question before shutting down, asked aloud while its box is open.
  tavrin::frmYesNo box(&window);
  box.SetMessage(tavrin::LoadResString(116));
  box.SetMyWidth(4100);
  QTimer::singleShot(600, &box, [&] {
    const QRect at = box.frameGeometry();
    const QPoint beside = tavrin::assistant::BesideTarget(at, QStringLiteral("right"), {}, agent->Size(),
                                                          tavrin::assistant::StageOf(&window));
    agent->MoveTo(beside.x(), beside.y());
    agent->Speak(tavrin::assistant::ShutDownQuestion());
    Pump(800);
    ok = SaveScreen({&window, &box, character, balloon}, folder, QStringLiteral("assistant-beside-question.png")) && ok;
    box.done(0);
  });
  box.exec();
  agent->Stop();
  // Two more lessons, at the lines that explain the comparison chart and the
  // bump order (the first AI lesson is the picture above).
  ok = SaveLessonOnDesktop(window, agent, QStringLiteral("AILesson2"), QStringLiteral("You can uncheck the Show Image"),
                           folder, QStringLiteral("lesson-chart-desktop.png")) &&
       ok;
  ok = SaveLessonOnDesktop(window, agent, QStringLiteral("DRLesson3"), QStringLiteral("To change the bump order"),
                           folder, QStringLiteral("lesson-bump-order-desktop.png")) &&
       ok;
  // The compare lesson without a Standard file: the character beside the
  // button that opens the picker, asking for the choice while the picker is
  // open (twice), and the Show Standard demonstration once it is answered.
  platform::dialogs::Seam& outer = platform::dialogs::Current();
  PickerShots pickers(
      [&](const QString& name, QWidget* picker) {
        Pump(600);
        return SaveScreen({&window, picker, character, balloon}, folder, name);
      },
      {QStringLiteral("lesson-another-file-desktop.png"), QStringLiteral("lesson-original-file-desktop.png")});
  platform::dialogs::Install(&pickers);
  ok = SaveLessonOnDesktop(window, agent, QStringLiteral("advAILesson2"), QStringLiteral("\\mrk=49\\Please press"),
                           folder, QStringLiteral("lesson-show-standard-desktop.png")) &&
       ok;
  ok = pickers.ok && pickers.taken() == 2 && ok;
  platform::dialogs::Install(&outer);
  agent->HideCharacter();
  Pump(200);
  ok = SaveOpenedWindows(window, folder) && ok;
  Pump(200);
  return ok;
}

// A key as the keyboard gives it: pressed and let go at the control with the focus.
void Key(QWidget& window, Qt::Key key) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent e(type, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(window.focusWidget() ? window.focusWidget() : &window, &e);
  }
  Pump(60);
}

// The keyboard alone on a real X desktop, at the scale the run gives
// (QT_SCALE_FACTOR, in the pictures' names): the Cars page reached from the
// main menu by Tab and Space, its folder picture with the focus; the page
// during car work on the demo package; the car folder changer during its
// work; and the character beside the
// maximised website browser once the main window is brought back in front of
// it, as Alt+Tab brings it.
bool SaveKeyboardDesktop(const QString& folder) {
  const QString scale = QStringLiteral("scale") + qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
  tavrin::frmAI window;
  tavrin::web::SetHostFilter(window, kOffline);
  window.Load();
  window.WaitForCharacter();
  tavrin::assistant::AssistantAgent* agent = PutInstantCharacter(window);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window.show();
  window.move(screen.topLeft());
  window.activateWindow();
  Pump(800);
  const auto tabTo = [&window](QWidget* target) {
    for (int i = 0; i < 80 && window.focusWidget() != target; ++i) Key(window, Qt::Key_Tab);
    return window.focusWidget() == target;
  };
  window.cmd(190)->setFocus(Qt::TabFocusReason);
  bool ok = tabTo(window.cmd(201));
  Key(window, Qt::Key_Space);
  Pump(500);
  ok = tabTo(window.pic(6)) && ok;
  Pump(500);
  ok = SaveScreen({&window}, folder, QStringLiteral("cars-page-keyboard-%1.png").arg(scale)) && ok;
  // The page while car work runs, on the demo package: every control it drops input for greyed.
  const QString simFolder = window.dir(0)->path();
  window.dir(0)->setPath(qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c/Add-ons/Scarlet Arrow 67"));
  Pump(800);
  {
    const tavrin::BusyWork busy(window.fra(99), tavrin::cars::kCarWorkWords);
    Pump(500);
    ok = SaveScreen({&window}, folder, QStringLiteral("cars-page-busy-%1.png").arg(scale)) && ok;
  }
  window.dir(0)->setPath(simFolder);
  Pump(300);
  // The car folder changer while its work runs: the work turns no event loop, so neither does the picture.
  {
    tavrin::cars::frmCarFolder changer(&window);
    changer.Form_Load();
    changer.show();
    changer.activateWindow();
    Pump(800);
    const tavrin::BusyWork busy(&changer, tavrin::cars::kCarWorkWords);
    QThread::msleep(300);
    ok = SaveScreen({&changer}, folder, QStringLiteral("car-folder-changer-busy-%1.png").arg(scale)) && ok;
  }
  Pump(300);

  agent->ShowCharacter();
  agent->MoveTo(window.frameGeometry().right() + 40, window.frameGeometry().top() + 80);
  Pump(800);
  tavrin::web::frmBrowser* browser = tavrin::web::OpenBrowserFromMainWindow(window, tavrin::WebsiteURL, true);
  Pump(2000);
  window.raise();
  window.activateWindow();
  Pump(2000);
  std::printf("character at %d,%d %s\n", agent->Window()->x(), agent->Window()->y(),
              agent->Window()->OutOfSight() ? "out of sight" : "in front");
  ok = SaveScreen({browser}, folder, QStringLiteral("character-beside-browser-%1.png").arg(scale)) && ok;
  browser->close();
  agent->HideCharacter();
  Pump(300);
  return ok;
}

// Every innermost page of the main window's tab controls, shown through its
// tabs, on one contact sheet at half size with the tabs' captions beneath.
bool SaveContactSheet(tavrin::frmAI& window, const QString& folder) {
  struct Page {
    QString caption;
    QImage picture;
  };
  QList<Page> pages;
  std::function<void(QTabWidget*, const QString&)> walk = [&](QTabWidget* tabs, const QString& path) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      tabs->setCurrentIndex(i);
      for (int k = 0; k < 3; ++k) QApplication::processEvents();
      QString text = tabs->tabText(i);  // "&" marks the access key, "&&" shows one
      text.replace(QStringLiteral("&&"), QChar(1)).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
      const QString caption = path.isEmpty() ? text : path + QStringLiteral(" / ") + text;
      QList<QTabWidget*> inner;
      for (QTabWidget* t : tabs->currentWidget()->findChildren<QTabWidget*>()) {
        QWidget* p = t->parentWidget();
        while (p && !qobject_cast<QTabWidget*>(p)) p = p->parentWidget();
        if (p == tabs && t->isVisible()) inner << t;
      }
      if (inner.isEmpty()) pages.append({caption, window.grab().toImage()});
      for (QTabWidget* t : inner) walk(t, caption);
    }
  };
  window.show();
  walk(window.tabDrivers(0), QString());
  if (pages.isEmpty()) return false;
  constexpr int kColumns = 4, kCaption = 16;
  const QSize cell = pages.first().picture.size() / 2;
  const int rows = int((pages.size() + kColumns - 1) / kColumns);
  QImage sheet(kColumns * (cell.width() + 8), rows * (cell.height() + kCaption + 8), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  {
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    for (int i = 0; i < pages.size(); ++i) {
      const QPoint at((i % kColumns) * (cell.width() + 8) + 4, (i / kColumns) * (cell.height() + kCaption + 8) + 4);
      p.drawImage(QRect(at, cell), pages[i].picture);
      p.drawText(QRect(at + QPoint(0, cell.height()), QSize(cell.width(), kCaption)),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pages[i].caption);
    }
  }
  return SavePicture(sheet, folder, QStringLiteral("all-pages.png"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavrin::SetWorkerProgram(QStringLiteral(TAVRIN_WORKER_PROGRAM));
  // --desktop: only the pictures taken from a real X server's screen.
  const bool desktop = argc > 1 && qstrcmp(argv[1], "--desktop") == 0;
  // --keyboard-desktop: only the keyboard's pictures from a real X server's screen.
  const bool keyboard = argc > 1 && qstrcmp(argv[1], "--keyboard-desktop") == 0;
  if (desktop || keyboard) {
    --argc;
    ++argv;
  }
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
  if (!QDir().mkpath(out)) return 1;

  QTemporaryDir work;
  if (!work.isValid()) return 1;
  // The folder lists and file boxes in the pictures show where the demo simulation lies: scripts/screenshots.sh
  // gives an empty folder of the same name on every machine, so that they show no path of the one that made them.
  const QString given = qEnvironmentVariable("TAVRIN_SCREENSHOTS_PREFIX");
  const QString prefix = given.isEmpty() ? work.path() + QStringLiteral("/prefix") : given;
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
  if (keyboard) {
    ok = SaveKeyboardDesktop(out) && ok;
    platform::dialogs::Install(nullptr);
    return ok ? 0 : 1;
  }
  if (desktop) {
    ok = SaveDesktop(out) && ok;
    platform::dialogs::Install(nullptr);
    return ok ? 0 : 1;
  }
  tavrin::frmSplash splash([] {});
  splash.setAttribute(Qt::WA_DeleteOnClose, false);
  splash.Load();
  ok = Save(&splash, out, QStringLiteral("splash.png")) && ok;
  splash.hide();

  {
    tavrin::frmAI window;
    tavrin::web::SetHostFilter(window, kOffline);
    window.Load();
    window.WaitForCharacter();
    tavrin::web::TickCredits(window);
    ok = Save(&window, out, QStringLiteral("main-menu.png")) && ok;
    ok = SaveCommandMenu(window, out) && ok;
    tavrin::web::SelectMainPage(window, false);
    ok = Save(&window, out, QStringLiteral("ai-pages.png")) && ok;
    ok = SaveContactSheet(window, out) && ok;
    tavrin::web::SelectMainPage(window, false);
    tavrin::web::SelectMainPage(window, true);
    ok = Save(&window, out, QStringLiteral("file-management.png")) && ok;
    window.web.InternetConnected = true;
    tavrin::web::FillAddOnCategories(window);
    window.tabDrivers(0)->setCurrentIndex(3);
    window.tabDrivers(19)->setCurrentIndex(3);
    ok = Save(&window, out, QStringLiteral("find-add-ons.png")) && ok;

    tavrin::web::frmURL address(&window);
    address.Form_Load();
    ok = Save(&address, out, QStringLiteral("address-dialog.png")) && ok;
    address.hide();

    tavrin::web::frmBrowser* browser = tavrin::web::OpenBrowser(tavrin::web::OnlineHelpURL(tavrin::WebsiteURL), 1500,
                                                                1200, 9000, 6000, false, kOffline);
    ok = Save(browser, out, QStringLiteral("browser-window.png")) && ok;
    delete browser;

    tavrin::web::ShowHelpFile();
    ok = Save(tavrin::web::CurrentHelpWindow(), out, QStringLiteral("help-window.png")) && ok;
    delete tavrin::web::CurrentHelpWindow();
    // The individual driver page: its General and Character tabs.
    tavrin::web::SelectMainPage(window, false);
    window.tabDrivers(0)->setCurrentIndex(1);
    window.tabDrivers(3)->setCurrentIndex(0);
    ok = Save(&window, out, QStringLiteral("driver-page.png")) && ok;
    window.tabDrivers(3)->setCurrentIndex(1);
    ok = Save(&window, out, QStringLiteral("driver-character.png")) && ok;
    window.tabDrivers(3)->setCurrentIndex(2);
    ok = Save(&window, out, QStringLiteral("driver-mechanical.png")) && ok;
    // The Properties view (a chance of all drivers), then back; the Driver Profiles page with its panels.
    window.opt(3)->setChecked(true);
    window.opt(5)->setChecked(true);
    ok = Save(&window, out, QStringLiteral("driver-properties.png")) && ok;
    window.opt(2)->setChecked(true);
    window.tabDrivers(0)->setCurrentIndex(2);
    window.tabDrivers(4)->setCurrentIndex(1);
    ok = Save(&window, out, QStringLiteral("driver-profiles-panels.png")) && ok;
    // The comparison chart with its pictures and the values in the captions.
    window.tabDrivers(4)->setCurrentIndex(2);
    window.chk(0)->setChecked(true);
    ok = Save(&window, out, QStringLiteral("comparison-graphs.png")) && ok;
    // The driver details window of the third driver, as a double click on his bar opens it.
    std::unique_ptr<tavrin::profiles::frmProfile> details;
    tavrin::profiles::SetProfileWindowOpener([&](std::unique_ptr<tavrin::profiles::frmProfile> f) {
      details = std::move(f);
      details->show();
    });
    tavrin::drivers::ShowDriverProfile(window, 2);
    tavrin::profiles::SetProfileWindowOpener({});
    if (details) ok = Save(details.get(), out, QStringLiteral("driver-details.png")) && ok;
    details.reset();
    // The season import panel on the Driver Profiles page, on the season it opens with.
    window.tabDrivers(4)->setCurrentIndex(1);
    window.cbo(20)->setCurrentIndex(4);
    ok = Save(&window, out, QStringLiteral("import-panel.png")) && ok;
    // The Track AI page: "Cars && Tracks", then "Tracks".
    tavrin::web::SelectMainPage(window, false);
    window.tabDrivers(0)->setCurrentIndex(3);
    window.tabDrivers(19)->setCurrentIndex(0);
    ok = Save(&window, out, QStringLiteral("track-ai.png")) && ok;
    // The Starting Grid page on a 4 x 3 grid (the first circuit that has one) with its preview.
    window.tabDrivers(19)->setCurrentIndex(1);
    QComboBox* grids = window.cbo(10);
    for (int i = 0; i < grids->count() && window.cbo(8)->currentText() != QStringLiteral(" 4 x 3"); ++i)
      grids->setCurrentIndex(i);
    ok = Save(&window, out, QStringLiteral("starting-grid.png")) && ok;
    // The car manager on the demo package; its remove mode once the package's car is in; the car folder changer.
    tavrin::web::SelectMainPage(window, false);
    window.tabDrivers(0)->setCurrentIndex(3);
    window.tabDrivers(19)->setCurrentIndex(2);
    window.dir(0)->setPath(prefix + QStringLiteral("/drive_c/Add-ons/Scarlet Arrow 67"));
    ok = Save(&window, out, QStringLiteral("car-manager.png")) && ok;
    tavrin::cars::InstallCarPackageItem(window);
    window.cbo(24)->setCurrentIndex(1);
    tavrin::cars::InstallCarPackageItem(window);
    tavrin::cars::EnterRemoveMode(window);
    ok = Save(&window, out, QStringLiteral("car-manager-remove.png")) && ok;
    tavrin::cars::EnterAddMode(window);
    {
      tavrin::cars::frmCarFolder changer(&window);
      changer.Form_Load();
      ok = Save(&changer, out, QStringLiteral("car-folder-changer.png")) && ok;
      changer.hide();
    }
    // Problems & Failures while Show Defaults is held after a slider moved.
    tavrin::web::SelectMainPage(window, false);
    for (QWidget* c = window.cmd(12); c && c->parentWidget(); c = c->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(c->parentWidget()->parentWidget()))
        if (tabs->indexOf(c) >= 0) tabs->setCurrentIndex(tabs->indexOf(c));
    window.hsc(31)->setValue(window.hsc(31)->value() + 5);
    window.cmd(12)->setDown(true);
    tavrin::compare::ShowDefaultsProblemsFailures(window);
    ok = Save(&window, out, QStringLiteral("show-defaults.png")) && ok;
    tavrin::compare::ShowCurrentProblemsFailures(window);
    window.cmd(12)->setDown(false);
    // The driver page's Mechanical tab while its Show Defaults is held after two chances moved.
    window.tabDrivers(0)->setCurrentIndex(1);
    window.tabDrivers(3)->setCurrentIndex(2);
    const int engine = window.hsc(4)->value(), brakes = window.hsc(11)->value();
    window.hsc(4)->setValue(engine + 12);
    window.hsc(11)->setValue(brakes - 20);
    window.cmd(18)->setDown(true);
    tavrin::profiles::ShowGameDefaultDriverChances(window);
    ok = Save(&window, out, QStringLiteral("driver-show-defaults.png")) && ok;
    tavrin::compare::RestoreDriverChanceLabels(window);
    window.cmd(18)->setDown(false);
    window.hsc(4)->setValue(engine);
    window.hsc(11)->setValue(brakes);
    // The file viewer: the current AI file beside the default values, then one tree as text.
    tavrin::web::SelectMainPage(window, false);
    window.tabDrivers(0)->setCurrentIndex(2);
    window.tabDrivers(4)->setCurrentIndex(3);
    window.cbo(5)->setCurrentIndex(window.cbo(5)->findText(QStringLiteral("Default")));
    for (int t : {0, 1}) window.trv(t)->topLevelItem(0)->setExpanded(true);
    ok = Save(&window, out, QStringLiteral("comparison-trees.png")) && ok;
    window.opt(6)->setChecked(true);
    window.chk(15)->setChecked(true);
    ok = Save(&window, out, QStringLiteral("comparison-text.png")) && ok;
    window.opt(7)->setChecked(true);
    ok = SaveLessonInProgress(window, out) && ok;
    window.hide();
  }
  ok = SaveAssistant(out) && ok;

  tavrin::frmMsgBox message;
  message.SetMessage(tavrin::LoadResString(105));
  message.Load();
  ok = Save(&message, out, QStringLiteral("message-box.png")) && ok;

  // The message after the Kyalami list was applied: the three drivers added to its field.
  tavrin::frmMsgBox added;
  added.SetSizeTwips(7000, 3500);
  QString addedText = tavrin::files::AddedDriversMessage + QStringLiteral("\r\n\r\n") +
                      tavrin::racefiles::AddedDriversText(tavrin::racefiles::RaceByKey(QStringLiteral("kyalami")));
  added.SetMessage(addedText.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  added.Load();
  ok = Save(&added, out, QStringLiteral("race-added-drivers.png")) && ok;

  tavrin::frmYesNo question;
  question.SetMessage(tavrin::LoadResString(116));
  question.SetMyWidth(4100);
  question.SetMyHeight(1700);
  question.Load();
  ok = Save(&question, out, QStringLiteral("yes-no-box.png")) && ok;

  // A long question: the box grows until every word shows; No is the default where Yes replaces.
  tavrin::frmYesNo replace;
  replace.SetMessage(tavrin::LoadResString(142) + QStringLiteral("\nAurelien Maesvelt with Beat Ferroux-Lindqvist?"));
  replace.SetMyWidth(4300);
  replace.SetMyHeight(1700);
  replace.SetNoIsDefault(true);
  replace.Load();
  ok = Save(&replace, out, QStringLiteral("yes-no-box-long.png")) && ok;

  tavrin::frmMsgBox missing;
  missing.SetMessage(tavrin::LoadResString(113));
  missing.Load();
  ok = Save(&missing, out, QStringLiteral("message-box-long.png")) && ok;

  tavrin::frmFile picker;
  picker.SetPath(platform::drives::Current().StartFolder());
  picker.SetPattern(QStringLiteral("*.ini"));
  picker.SetTopCaption(QStringLiteral(" Please select the orvo_ai.ini file..."));
  picker.Load();
  ok = Save(&picker, out, QStringLiteral("file-picker.png")) && ok;

  tavrin::frmTeamFolder chooser;
  ok = Save(&chooser, out, QStringLiteral("team-chooser.png")) && ok;

  tavrin::frmAbout about;
  about.Load();
  ok = Save(&about, out, QStringLiteral("about-box.png")) && ok;

  platform::dialogs::Install(nullptr);
  return ok ? 0 : 1;
}
