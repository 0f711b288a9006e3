// Applying a race list through the main window as a user does: "Current
// Driver File", "Like Filetype", the race in the file-type list, Save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>

#include "app/errorreport.h"
#include "app/mousepointer.h"
#include "files/filemanagement.h"
#include "mainwindow_fixture.h"
#include "racefiles/racefiles.h"
#include "support/input.h"
#include "web/mainmenu.h"

namespace mainwindowtest {
namespace {

using testsupport::ReadBytes;
namespace files = platform::files;

// Drives the main window through choosing a race and pressing Save, then compares the driver
// working copy on disk with the bytes the race library produces. Tests first call
// OpenDriverFileTypes to reach the right page, then Apply for each save. Dialogs are recorded in
// dialogs_ and file faults come from one shared rule, so both have to be reset between steps.
class RaceFilesWindowTest : public MainWindowTest {
 protected:
  // The fault rule outlives a test body, so it is cleared before the base class tears down;
  // otherwise an injected failure could hit the cleanup or the next test.
  void TearDown() override {
    files::SetFaultRule({});
    MainWindowTest::TearDown();
  }
  // The window on its file page with the race lists offered for the driver file.
  frmAI& OpenDriverFileTypes() {
    // Option 15 is clicked before 17, and both must end up checked. Dialogs recorded on the way
    // are dropped, so later counts cover only what Apply causes.
    frmAI& w = StartAndLoad();
    w.show();
    tavrin::web::SelectMainPage(w, true);
    QApplication::processEvents();
    testsupport::Click(w.opt(15));
    testsupport::Click(w.opt(17));
    EXPECT_TRUE(w.opt(15)->isChecked() && w.opt(17)->isChecked());
    dialogs_->Clear();
    return w;
  }
  // The assertion leaves only this helper: if the text is not in the list, Save is not clicked but
  // the calling test carries on.
  void Apply(frmAI& w, const QString& text) {
    ASSERT_TRUE(testsupport::Choose(w.cbo(11), text)) << text.toStdString();
    testsupport::Click(w.cmd(184));
  }
  // The text must name a known race, since the lookup result is dereferenced directly. Expected
  // bytes come from the race library itself, so a match proves the window wrote that output, not
  // that the race data is right.
  QByteArray RaceBytes(const QString& text) {
    return files::JoinLinesCrLf(racefiles::Race1967DriverFile(*racefiles::FindRace(text)));
  }
};

TEST_F(RaceFilesWindowTest, TheListOffersTheRacesAfter1967AndOverwriteStaysOff) {
  frmAI& w = OpenDriverFileTypes();
  QStringList texts;
  for (int i = 0; i < w.cbo(11)->count(); ++i) texts << w.cbo(11)->itemText(i);
  // Order and the leading space of each entry both count in this comparison.
  EXPECT_EQ(texts, (QStringList{" 1967", " Kyalami 1967", " Mexico City 1967", " Monaco 1967", " Monza 1967",
                                " Mosport 1967", " N\u00fcrburgring 1967", " Rouen 1967", " Silverstone 1967",
                                " Spa-Francorchamps 1967", " Watkins Glen 1967", " Zandvoort 1967"}));
  for (int i = 0; i < texts.size(); ++i) {
    testsupport::Choose(w.cbo(11), texts[i]);
    EXPECT_FALSE(w.chk(16)->isChecked());
    EXPECT_FALSE(w.chk(16)->isEnabled()) << texts[i].toStdString();
  }
}

TEST_F(RaceFilesWindowTest, EachRaceReplacesTheCopyMarksItChangedAndNamesItsAddedDrivers) {
  frmAI& w = OpenDriverFileTypes();
  struct Case {
    const char* text;
    QStringList added;
  };
  // Names are in message order with their four-space indent. An empty list means that saving must
  // show no dialog at all.
  const Case cases[] = {
      {" Kyalami 1967", {"    Alden Corby", "    Johan Verkloof", "    Dirk Haasbroek"}},
      {" Mexico City 1967", {}},
      {" Monaco 1967", {}},
      {" Monza 1967", {"    Nigel Ashcombe"}},
      {" Mosport 1967", {}},
      {" N\u00fcrburgring 1967", {"    Johan Verkloof", "    Remy Tourel-Vasse"}},
      {" Rouen 1967", {"    Hugh Orrell", "    Wade Lessard", "    Hugh Pellow", "    Koos Meyburgh"}},
      {" Silverstone 1967", {}},
      {" Spa-Francorchamps 1967", {"    Hugh Pellow"}},
      {" Watkins Glen 1967", {"    Florian Hauswirt"}},
      {" Zandvoort 1967", {"    Barry Quenby", "    Horst Kemmerich"}},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(c.text);
    // A working copy the simulation's tools might leave behind.
    testsupport::WriteBytes(DriverWorkingCopy,
                            "[ driver_1 ]\r\nstarting_grid_seed = 4\r\n\r\n[ driver_20 ]\r\nx = 1\r\n");
    // Reset for each race, so a true value afterwards can only come from this save.
    w.saving.DriverFileChanged = false;
    dialogs_->Clear();
    QList<ScreenPointer> pointerWhileWriting;
    // Returning false lets every operation succeed; the rule serves only to sample the pointer
    // while files are being handled.
    files::SetFaultRule([&](files::Op, const QString&) {
      pointerWhileWriting << CurrentScreenPointer();
      return false;
    });
    Apply(w, text);
    files::SetFaultRule({});
    EXPECT_EQ(ReadBytes(DriverWorkingCopy), RaceBytes(text));
    EXPECT_TRUE(w.saving.DriverFileChanged);
    // An empty list would mean the rule was never consulted. One hourglass sample is enough, as
    // some operations may run under another pointer.
    ASSERT_FALSE(pointerWhileWriting.isEmpty());
    EXPECT_TRUE(pointerWhileWriting.contains(ScreenPointer::Hourglass));
    EXPECT_EQ(CurrentScreenPointer(), ScreenPointer::Default);
    if (c.added.isEmpty()) {
      EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join('|').toStdString();
    } else {
      // Exactly one message is expected. For Monza its text is the fixed sentence, a blank line,
      // then the single indented name.
      ASSERT_EQ(dialogs_->shown().size(), 1);
      const testsupport::Shown& message = dialogs_->shown().first();
      EXPECT_EQ(message.kind, testsupport::Shown::Message);
      EXPECT_EQ(message.text,
                tavrin::files::AddedDriversMessage + QStringLiteral("\r\n\r\n") + c.added.join(QStringLiteral("\r\n")));
      ASSERT_TRUE(message.size.has_value());
      EXPECT_EQ(message.size->width, 7000);
      EXPECT_EQ(message.size->height, 3500);
    }
    // The same race again: the same bytes.
    dialogs_->Clear();
    // This save starts from the race's own output instead of the small sample, so equal bytes show
    // that changes do not pile up.
    Apply(w, text);
    EXPECT_EQ(ReadBytes(DriverWorkingCopy), RaceBytes(text));
  }
}

// Each fault stops the save at a different point, yet the outcome must match: one error box, the
// flag still false and the pointer back to default.
TEST_F(RaceFilesWindowTest, AFailedWriteShowsOneBoxAndKeepsTheCopyAndTheFlag) {
  frmAI& w = OpenDriverFileTypes();
  const QByteArray old = "[driver_1]\r\nfirst_name = Kept\r\n";
  enum class Fault { Missing, ReadOnly, Rename };
  for (Fault fault : {Fault::Missing, Fault::ReadOnly, Fault::Rename}) {
    SCOPED_TRACE(int(fault));
    testsupport::WriteBytes(DriverWorkingCopy, old);
    w.saving.DriverFileChanged = false;
    dialogs_->Clear();
    if (fault == Fault::Missing) files::DeleteFile(DriverWorkingCopy);
    if (fault == Fault::ReadOnly) files::SetReadOnly(DriverWorkingCopy, true);
    // Only renames fail here, so other file operations go ahead and the old content must still
    // survive.
    if (fault == Fault::Rename)
      files::SetFaultRule([](files::Op op, const QString&) { return op == files::Op::Rename; });
    // Kyalami adds three drivers, so a successful save would show a message; a lone error box
    // proves it was held back.
    Apply(w, QStringLiteral(" Kyalami 1967"));
    files::SetFaultRule({});
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join('|').toStdString();
    EXPECT_EQ(dialogs_->shown().first().kind, testsupport::Shown::Box);  // the error box, no added-driver message
    EXPECT_EQ(dialogs_->shown().first().title, QStringLiteral("TavrinError"));
    // Error 53 is file not found. The failed save must not create the missing copy either.
    if (fault == Fault::Missing) {
      EXPECT_EQ(dialogs_->shown().first().text, ErrorBoxText(platform::vb::Error(53), ErrorBoxForm::Plain));
      EXPECT_FALSE(files::FileExists(DriverWorkingCopy));
    } else {
      if (fault == Fault::ReadOnly)
        EXPECT_EQ(dialogs_->shown().first().text, ErrorBoxText(platform::vb::Error(70), ErrorBoxForm::Plain));
      // Lifting the read-only mark also lets the next round write its starting content.
      files::SetReadOnly(DriverWorkingCopy, false);
      EXPECT_EQ(ReadBytes(DriverWorkingCopy), old);
    }
    EXPECT_FALSE(w.saving.DriverFileChanged);
    EXPECT_EQ(CurrentScreenPointer(), ScreenPointer::Default);
  }
}

}  // namespace
}  // namespace mainwindowtest
