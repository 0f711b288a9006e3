#pragma once
// A demo simulation on drive c: of a private drive list, found by start-up
// the normal way, and recorders for the subsystems the main window calls.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStringList>
#include <utility>
#include <vector>

#include "app/clsreg.h"
#include "app/globals.h"
#include "app/startup.h"
#include "app/windowdesign.h"
#include "assistant/assistant.h"
#include "assistant/load.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "drivers/drivereditor.h"
#include "files/currentfiles.h"
#include "mainwindow/frmai.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "support/fixtures.h"
#include "web/webpages.h"
#include "web/webpane.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(QStringLiteral(" | ")).toStdString(); }

namespace mainwindowtest {

using namespace tavrin;

// The indexed controls of a page's design file.
inline std::vector<std::pair<QString, int>> DesignControls(const QString& design) {
  std::vector<std::pair<QString, int>> out;
  for (const ControlDesign& row : PageDesign(design).controls)
    if (row.index != kNoIndex) out.emplace_back(QString::fromUtf8(row.array), row.index);
  return out;
}

// What each control shows and holds, a line each: enabled, hidden, tooltip,
// and its value, text, ticks or entries.
inline QStringList ControlStates(MainWindowState& w, const std::vector<std::pair<QString, int>>& controls) {
  QStringList out;
  for (const auto& [array, index] : controls) {
    QWidget* c = FindWindowControl(w, array, index);
    if (!c) continue;
    QString line = QStringLiteral("%1(%2) on=%3 hidden=%4 tip=%5 ")
                       .arg(array)
                       .arg(index)
                       .arg(c->isEnabled())
                       .arg(c->isHidden())
                       .arg(c->toolTip());
    if (auto* l = qobject_cast<QLabel*>(c)) {
      line += l->text();
    } else if (auto* b = qobject_cast<QScrollBar*>(c)) {
      line += QString::number(b->value());
    } else if (auto* b = qobject_cast<QComboBox*>(c)) {
      line += QStringLiteral("%1/%2 %3").arg(b->currentIndex()).arg(b->count()).arg(b->currentText());
    } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
      line += QStringLiteral("%1 %2 icon=%3").arg(b->isChecked()).arg(b->text()).arg(!b->icon().isNull());
    } else if (auto* b = qobject_cast<QListWidget*>(c)) {
      for (int i = 0; i < b->count(); ++i) line += b->item(i)->text() + QLatin1Char('|');
    } else if (auto* b = qobject_cast<QLineEdit*>(c)) {
      line += b->text();
    }
    out << line;
  }
  return out;
}

// Every call of the recorders, in order, as "Name" or "Name(args)".
inline QStringList& Calls() {
  static QStringList calls;
  return calls;
}

// Sees each load of all groups through the step that follows it.
struct RecordingCatalogue {
  void LoadAllGroups(MainWindowState& w) {
    Calls() << QStringLiteral("LoadAllGroups");
    aiCopyPresentAtLoad = platform::files::FileExists(AIWorkingCopy);
    changedBeforeLoad = w.saving.AIFileChanged || w.saving.DriverFileChanged;
    if (onLoadAllGroups) onLoadAllGroups(w);
  }
  bool aiCopyPresentAtLoad = false;
  bool changedBeforeLoad = true;
  std::function<void(MainWindowState&)> onLoadAllGroups;
};

// Sees the leaving sequence reach the driver pages' prompts, which then run as ever.
struct RecordingDriverPrompts : DriverEditorDoor {
  void AskSaveDriverPages(MainWindowState& w) override {
    if (onAskSave) onAskSave(w);
    drivers::Door().AskSaveDriverPages(w);
  }
  void AskSaveDriverChanges(MainWindowState& w, bool overwrite) override {
    drivers::Door().AskSaveDriverChanges(w, overwrite);
  }
  std::function<void(MainWindowState&)> onAskSave;
};

// A scripted assistant: visible when shown, records every request.
struct FakeAssistant : Assistant {
  bool Visible() const override { return visible; }
  int Speak(const QString& text) override {
    Calls() << QStringLiteral("Speak:") + text;
    return ++lastRequest;
  }
  void Play(const QString& name) override { Calls() << QStringLiteral("Play:") + name; }
  void Show() override { visible = true; }
  void Hide() override {
    Calls() << QStringLiteral("Hide");
    visible = false;
  }
  bool visible = false;
  int lastRequest = 0;
};

// Put in place of the character loader for each test.
struct ScriptedAssistantService {
  std::unique_ptr<Assistant> Load(const QString& id, const QString& file) {
    Calls() << QStringLiteral("LoadCharacter(%1,%2)").arg(id, file);
    if (fail) throw platform::vb::Error(53);
    if (!present) return nullptr;
    auto a = std::make_unique<FakeAssistant>();
    a->visible = visibleAtLoad;
    last = a.get();
    return a;
  }
  bool present = true;
  bool fail = false;
  bool visibleAtLoad = false;
  FakeAssistant* last = nullptr;
};

// The simulation's default driver file: the driver pages load its first
// driver with the window.
inline QByteArray DriverFileFixture() { return platform::files::JoinLinesCrLf(defaults::NewDriverFileLines()); }

class MainWindowTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Calls().clear();
    QDir().mkpath(Path(QStringLiteral("c/Tallwater/Orvo")));
    QDir().mkpath(Path(QStringLiteral("d/cars/addons")));
    platform::drives::SetCurrent(platform::drives::DriveList(
        {{QStringLiteral("c:"), Canon(QStringLiteral("c"))}, {QStringLiteral("d:"), Canon(QStringLiteral("d"))}}));
    sim = Canon(QStringLiteral("c/Tallwater/Orvo")) + QLatin1Char('/');
    defaults::WriteDefaultAIFile(sim + QStringLiteral("orvo_ai.ini"));
    testsupport::WriteBytes(sim + QStringLiteral("driver.ini"), DriverFileFixture());
    assistant.present = false;  // the tests that want a character say so
    characterLoader = [this](const QString& id, const QString& file) { return assistant.Load(id, file); };
  }
  void TearDown() override {
    window.reset();
    platform::drives::ResetCurrent();
    TempFolderTest::TearDown();
  }

  QString Canon(const QString& name) const { return QFileInfo(Path(name)).canonicalFilePath(); }

  // Start-up as the program runs it, then the main window's load.
  frmAI& StartAndLoad() {
    EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
    MakeWindow();
    window->Load();
    return *window;
  }

  // The window with the recorders as its doors.
  frmAI& MakeWindow() {
    Doors doors;
    doors.drivers = &driverPrompts;
    window = std::make_unique<frmAI>(nullptr, doors);
    // The embedded browsers never go online here: every address gives the local page.
    web::SetHostFilter(*window, [](const QString&) { return false; });
    tavrin::assistant::SetLoader(*window, characterLoader);
    window->steps.afterAllGroupsLoaded.Add(MainWindowState::StepPlace::Viewer, [this](MainWindowState& w) { catalogue.LoadAllGroups(w); });
    return *window;
  }

  // Values the window's draws take before the generator's own.
  void ScriptRnd(const QList<double>& values) { tavrin::assistant::ScriptRnd(*window, values); }

  QString sim;
  // What the window's load calls for its character (a test may put its own in before the window is made).
  tavrin::assistant::Loader characterLoader;
  std::unique_ptr<frmAI> window;
  RecordingCatalogue catalogue;
  RecordingDriverPrompts driverPrompts;
  ScriptedAssistantService assistant;
};

}  // namespace mainwindowtest
