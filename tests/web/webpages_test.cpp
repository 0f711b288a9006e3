/*
 * Drives the main window's web features through the clicks and keys a user would make, then checks
 * the address, windows, notices and settings that result. Each fixture test builds its own main
 * window, whose host filter refuses every host: a pane still records the address it was sent to,
 * which is what the tests compare, but shows its local page. The address dialog holds up the click
 * that opens it, so its steps are queued before that click. WebsiteURL, the address dialog, the
 * help window and the browser windows outlive a single click and are reached through globals, so
 * set-up and tear-down put them back between tests.
 */
#include "web/webpages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "app/clsreg.h"
#include "app/globals.h"
#include "app/resources.h"
#include "app/skinneddialog.h"
#include "mainwindow/frmai.h"
#include "platform/vb.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "web/frmbrowser.h"
#include "web/frmurl.h"
#include "web/helpwindow.h"
#include "web/webpane.h"

namespace tavrin::web {
namespace {

using testsupport::Click;

// No slash at the end: the page paths joined to it, such as "/UserFiles.htm", bring their own.
const QString kSite = QStringLiteral("https://vesk.example");
const HostFilter kOffline = [](const QString&) { return false; };

// Records the notice's size beside what the scripted dialogs record.
class Dialogs : public testsupport::ScriptedDialogs {
 public:
  // Calls the base first, so the text is still recorded there, then adds one size for each call;
  // the sizes therefore stand in the order the notices came.
  void SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips> size) override {
    ScriptedDialogs::SkinnedMessage(text, size);
    // A notice without a size adds an invalid QSize, not nothing, which keeps the list in step
    // with the calls.
    sizes.append(size ? QSize(size->width, size->height) : QSize());
  }
  QList<QSize> sizes;
};

// Speech and animations go into one list, so a test can check their order against each other, not
// just that each happened.
struct FakeAssistant : Assistant {
  bool Visible() const override { return true; }
  int Speak(const QString& text) override {
    calls << QStringLiteral("Speak:") + text;
    // The first request is 41, and lastRequest then holds that same number, so a test can compare
    // what the window kept with the newest request.
    return ++lastRequest;
  }
  void Play(const QString& name) override { calls << QStringLiteral("Play:") + name; }
  void Show() override {}
  void Hide() override {}
  QStringList calls;
  int lastRequest = 40;
};

// A snapshot taken from Qt's list of top-level widgets, since a click that opens a browser hands
// the test no pointer. The pointers are good until the windows are deleted.
QList<frmBrowser*> BrowserWindows() {
  QList<frmBrowser*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<frmBrowser*>(w)) out.append(b);
  return out;
}

// Reads through a fresh clsReg, so the answer comes from the settings store and not from
// WebsiteURL. Name, section and key must be set before RegGet, and Setting then gives what was
// read; the tests expect an empty text where nothing was saved.
QString StoredURL() {
  clsReg store;
  store.AppName(reg::App);
  store.Section(reg::SectionVesk);
  store.Key(reg::VeskURL);
  store.RegGet();
  return store.Setting();
}

// The main window as designed (not loaded), offline, on a private settings
// store; the panes may contact nothing, so every page is the local page.
class WebPagesTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Destroys the base fixture's dialogs before the new ones are built. The assignment alone
    // would build the new object first and destroy the old one after it, so both would exist for a
    // moment.
    dialogs_.reset();
    dialogs_ = std::make_unique<Dialogs>();
    WebsiteURL = kSite;
    w = std::make_unique<frmAI>();
    // Set before the test's first click, so that no pane can navigate without the filter.
    SetHostFilter(*w, kOffline);
    w->setWindowTitle(frmAI::Caption(false));
  }
  void TearDown() override {
    // Browser windows are not children the main window can be relied on to take along here, so
    // they are deleted by hand first.
    qDeleteAll(BrowserWindows());
    // The form keeps its text while it is merely hidden; deleting it makes the next test load a
    // new one from WebsiteURL.
    if (frmURL* form = CurrentURLForm()) delete form;
    // Hidden, not deleted: the one help window serves the whole run, so a later test may find it
    // existing but not visible.
    if (HelpWindow* help = CurrentHelpWindow()) help->hide();
    w.reset();
    WebsiteURL.clear();
    TempFolderTest::TearDown();
  }
  // The cast holds because SetUp has put a Dialogs object into dialogs_; it must not be used
  // before that.
  Dialogs& shown() { return static_cast<Dialogs&>(*dialogs_); }
  WebPane* pane(int i) { return w->web.web(i); }

  // Runs `act` on the address dialog once it is up, while the caller shows it.
  void WithURLForm(std::function<void(frmURL&)> act) {
    // The zero timer fires once an event loop runs, which is the dialog's own, started inside the
    // click that follows. Call this before that click: queued afterwards, nothing would act on the
    // open dialog and the click would not return.
    QTimer::singleShot(0, [act] {
      frmURL* form = CurrentURLForm();
      // A failed ASSERT leaves just this lambda, not the test that queued it, so the test's later
      // checks still run.
      ASSERT_TRUE(form && form->isVisible());
      act(*form);
      if (form->isVisible()) form->hide();  // never leave the test waiting
    });
  }
  // Queues the typing and the click on img(0), then opens the dialog with cmd(195). It returns
  // when the dialog is gone, so callers can check the outcome on the next line.
  void Accept(const QString& typed) {
    WithURLForm([typed](frmURL& f) {
      testsupport::TypeInto(f.txt(0), typed);
      Click(f.img(0));
    });
    Click(w->cmd(195));
  }

  std::unique_ptr<frmAI> w;
};

// ---- the website address dialog

TEST_F(WebPagesTest, TheAddressDialogLooksAsDesigned) {
  WithURLForm([](frmURL& f) {
    EXPECT_EQ(f.windowTitle(), kURLCaption);
    EXPECT_TRUE(f.isModal());
    EXPECT_EQ(f.txt(0)->text(), kSite);
    EXPECT_FALSE(f.windowIcon().isNull());
    for (int i : {0, 1}) {
      EXPECT_TRUE(f.img(i)->toolTip().isEmpty());
      EXPECT_EQ(f.img(i)->cursor().shape(), Qt::BitmapCursor);
    }
    Click(f.img(1));
  });
  Click(w->cmd(195));
  // The cancel picture img(1) hides the form without unloading it, so there is still a form to
  // ask.
  EXPECT_FALSE(CurrentURLForm()->isVisible());
}

// One text typed into the dialog and its outcome. An empty `stored` has two uses: it marks a
// refusal and is also what the settings then read back as.
struct Typed {
  const char* name;
  QString text;
  QString stored;  // empty: refused
  int message;     // string resource shown, 0: ours, -1: none
};

// GoogleTest finds this by its argument's type and prints the case's name in a failure instead of
// the struct's bytes.
void PrintTo(const Typed& t, std::ostream* os) { *os << t.name; }

class AddressTest : public WebPagesTest, public ::testing::WithParamInterface<Typed> {};

TEST_P(AddressTest, OnlyATrimmedWebAddressIsStored) {
  const Typed& c = GetParam();
  Accept(c.text);
  // A refused text leaves the address in use as it was. For "new.example" WebsiteURL stays kSite,
  // the store stays empty and the one message is kNotAWebAddress; blank texts get string 217
  // instead.
  const QString expected = c.stored.isEmpty() ? kSite : c.stored;
  EXPECT_EQ(WebsiteURL, expected);
  EXPECT_EQ(StoredURL(), c.stored);  // nothing was stored before
  if (c.message < 0)
    EXPECT_TRUE(shown().shown().isEmpty());
  else
    EXPECT_EQ(shown().Texts(), QStringList{c.message ? LoadResString(c.message) : kNotAWebAddress});
  EXPECT_FALSE(CurrentURLForm()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressTest,
    ::testing::Values(Typed{"Trimmed", QStringLiteral("  https://new.example/my files  "),
                            QStringLiteral("https://new.example/my files"), -1},
                      Typed{"Http", QStringLiteral("http://new.example"), QStringLiteral("http://new.example"), -1},
                      Typed{"Blank", QStringLiteral("   "), QString(), 217}, Typed{"Empty", QString(), QString(), 217},
                      Typed{"File", QStringLiteral("file:///etc/passwd"), QString(), 0},
                      Typed{"Script", QStringLiteral("javascript:alert(1)"), QString(), 0},
                      Typed{"NoScheme", QStringLiteral("new.example"), QString(), 0},
                      Typed{"NoHost", QStringLiteral("https://"), QString(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Opens the dialog three times: the first leaves a half-typed address by cancelling, the second
// finds it and uses the close box, the third finds the address in use again.
TEST_F(WebPagesTest, AnEditSurvivesAHideAndTheCloseBoxReloads) {
  WithURLForm([](frmURL& f) {
    testsupport::TypeInto(f.txt(0), QStringLiteral("https://half.exa"));
    Click(f.img(1));  // cancel: hidden, still loaded
  });
  Click(w->cmd(195));
  EXPECT_EQ(WebsiteURL, kSite);
  QString seen;
  WithURLForm([&seen](frmURL& f) {
    // Writing to the test's local by reference is fine because the lambda runs inside the click
    // below, before `seen` is compared.
    seen = f.txt(0)->text();
    f.close();  // the close box unloads it
  });
  Click(w->cmd(195));
  EXPECT_EQ(seen, QStringLiteral("https://half.exa"));
  EXPECT_EQ(CurrentURLForm(), nullptr);
  WithURLForm([&seen](frmURL& f) {
    seen = f.txt(0)->text();
    Click(f.img(1));
  });
  Click(w->cmd(195));
  EXPECT_EQ(seen, kSite);
  EXPECT_TRUE(shown().shown().isEmpty());
}

// "Update URL" reloads web(0) only for a changed address (exact comparison),
// and does so even offline.
TEST_F(WebPagesTest, UpdateURLReloadsTheAddOnPageOnlyWhenTheAddressChanged) {
  // Gives the list its entries with the first one selected; the page opened further down,
  // "/AddOnsCars.htm", belongs to that entry.
  FillAddOnCategories(*w);
  Accept(kSite);
  EXPECT_TRUE(pane(0)->history().isEmpty());
  EXPECT_EQ(StoredURL(), kSite);  // saved again all the same
  // Differs from kSite in letter case alone, which a comparison of host names would call equal;
  // here it counts as a change.
  Accept(QStringLiteral("https://VESK.example"));
  EXPECT_EQ(pane(0)->history(), QStringList{QStringLiteral("https://VESK.example/AddOnsCars.htm")});
  EXPECT_FALSE(w->web.InternetConnected);
  EXPECT_TRUE(shown().shown().isEmpty());
}

// ---- add-on categories

TEST(AddOnCategoryTableTest, EighteenCategoriesEightOnTheShortList) {
  const QList<AddOnCategory>& table = AddOnCategories();
  ASSERT_EQ(table.size(), 18);
  QStringList texts;
  int shortList = 0;
  for (const AddOnCategory& c : table) {
    texts.append(c.text);
    // The bool adds 1 for each category on the short list, so the sum is the number of them.
    shortList += c.shortList;
    EXPECT_TRUE(c.page.startsWith(QLatin1String("/AddOns")) && c.page.endsWith(QLatin1String(".htm")))
        << c.page.toStdString();
  }
  EXPECT_EQ(shortList, 8);
  // The texts are the keys GetAddOnPageURL looks pages up by, so two alike would leave one page
  // out of reach. removeDuplicates also edits the list; with 0 removed, the positions checked
  // below are still the table's.
  EXPECT_EQ(texts.removeDuplicates(), 0);
  EXPECT_EQ(texts.first(), QStringLiteral("Cars / Carsets"));
  EXPECT_EQ(texts.at(3), QStringLiteral("F2 & F3 Sites"));
}

TEST_F(WebPagesTest, TheShortAndTheFullListInTableOrderFirstSelected) {
  const QStringList shortList = {QStringLiteral("Cars / Carsets"), QStringLiteral("Dashboards / Cockpits"),
                                 QStringLiteral("Hi-Res Skies"),   QStringLiteral("Paintjobs"),
                                 QStringLiteral("Setups"),         QStringLiteral("Software"),
                                 QStringLiteral("Track Updates"),  QStringLiteral("Tracks")};
  auto items = [&] {
    QStringList out;
    for (int i = 0; i < w->cbo(23)->count(); ++i) out.append(w->cbo(23)->itemText(i));
    return out;
  };
  QStringList all;
  for (const AddOnCategory& c : AddOnCategories()) all.append(c.text);
  // Goes from ticked to unticked and back, so the list is checked after being refilled in both
  // directions.
  for (bool tick : {true, false, true}) {
    // Moves off the first entry, so that index 0 afterwards shows the refill selected it. With an
    // empty list this asks for -1, which selects nothing.
    w->cbo(23)->setCurrentIndex(w->cbo(23)->count() - 1);
    // A click toggles the box, so it is made only where the state must change.
    if (w->chk(22)->isChecked() != tick) Click(w->chk(22));
    EXPECT_EQ(items(), tick ? shortList : all);
    EXPECT_EQ(w->cbo(23)->currentIndex(), 0);
  }
  // Offline, choosing a category navigates nothing.
  ASSERT_TRUE(testsupport::Choose(w->cbo(23), QStringLiteral("Tracks")));
  EXPECT_TRUE(pane(0)->history().isEmpty());
  // Online it opens the category's page.
  w->web.InternetConnected = true;
  ASSERT_TRUE(testsupport::Choose(w->cbo(23), QStringLiteral("Setups")));
  EXPECT_EQ(pane(0)->address(), kSite + QStringLiteral("/AddOnsSetups.htm"));
  EXPECT_TRUE(shown().shown().isEmpty());
}

TEST_F(WebPagesTest, PageAddressesMatchExactTextsAndJoinAsTheyStand) {
  EXPECT_EQ(GetAddOnPageURL(QStringLiteral("Tracks")), kSite + QStringLiteral("/AddOnsTracks.htm"));
  EXPECT_EQ(GetAddOnPageURL(QStringLiteral("Driver Instruction")),
            kSite + QStringLiteral("/AddOnsDriverInstruction.htm"));
  // Each differs from a real category by letter case, a blank at an end, or the blanks around the
  // slash; all give an empty address, as does the empty text.
  for (const char* other : {"tracks", "Tracks ", " Tracks", "Cars/Carsets", "Cars /  Carsets", ""})
    EXPECT_EQ(GetAddOnPageURL(QString::fromUtf8(other)), QString()) << other;
  // With a slash already at the end of the site address the join doubles it: nothing is tidied up.
  WebsiteURL = kSite + QLatin1Char('/');
  EXPECT_EQ(GetAddOnPageURL(QStringLiteral("Tracks")), kSite + QStringLiteral("//AddOnsTracks.htm"));
  EXPECT_EQ(UserFilesPageURL(WebsiteURL), kSite + QStringLiteral("//UserFiles.htm"));
  // The help page is joined with a backslash, so this address reads slash, backslash, file name.
  EXPECT_EQ(OnlineHelpURL(WebsiteURL), kSite + QStringLiteral("/\\tavrinhelpcontents.htm"));
}

// ---- the notice and the browser windows

TEST_F(WebPagesTest, TheNoticeComesOncePerRunWithOneBanner) {
  // The first click finds InternetConnected false, shows the notice, adds string 219 to the title
  // and sets the flag. The second finds it set, so text and title are not added again, though a
  // second window still opens.
  Click(w->lbl(706));
  Click(w->lbl(706));
  const QString notice = LoadResString(218) + QStringLiteral("\r\n\r\n") + LoadResString(220);
  EXPECT_EQ(shown().Texts(), QStringList{notice});
  EXPECT_EQ(shown().sizes, QList<QSize>{QSize(7000, 2000)});
  EXPECT_EQ(w->windowTitle(), frmAI::Caption(false) + LoadResString(219));
  EXPECT_TRUE(w->web.InternetConnected);
  // Two clicks, two windows on the website, both maximised: each fills the screen.
  QApplication::processEvents();
  const QList<frmBrowser*> windows = BrowserWindows();
  ASSERT_EQ(windows.size(), 2);
  for (frmBrowser* b : windows) {
    EXPECT_TRUE(b->isMaximized());
    // Compared with the screen each window is on, so the test holds with several screens and
    // leaves out the room a taskbar takes.
    EXPECT_EQ(b->frameGeometry(), b->screen()->availableGeometry());
    EXPECT_EQ(b->url(), kSite);
    EXPECT_EQ(b->windowTitle(), QStringLiteral(" Vesk!'s  Tavrin  v2.0.0  - Browser"));
    EXPECT_FALSE(b->windowIcon().isNull());
    EXPECT_EQ(b->web()->address(), kSite);
  }
}

// Sets the flag by hand and then takes the steps that bring the notice in the other tests: the
// website label, and the tabs leading to the add-ons page.
TEST_F(WebPagesTest, ARunThatStartsOnlineNeverShowsTheNotice) {
  w->web.InternetConnected = true;
  w->setWindowTitle(frmAI::Caption(true));
  Click(w->lbl(706));
  testsupport::ClickTab(w->tabDrivers(0), 3);
  testsupport::ClickTab(w->tabDrivers(19), 3);
  EXPECT_TRUE(shown().shown().isEmpty());
  EXPECT_EQ(w->windowTitle(), frmAI::Caption(true));
}

struct Placement {
  const char* name;
  QPoint mainAt;  // pixels
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class BrowserPlacementTest : public WebPagesTest, public ::testing::WithParamInterface<Placement> {};

// Over the main window, at its size; from beyond the screen (and beyond 32767
// twips) as near as the screen allows.
TEST_P(BrowserPlacementTest, OpensOverTheMainWindowAtItsSize) {
  // Moved before the click, since the browser takes its place from where the main window is at
  // that moment.
  w->move(GetParam().mainAt);
  w->web.InternetConnected = true;
  w->chk(20)->setChecked(true);
  Click(w->lbl(707));
  ASSERT_EQ(BrowserWindows().size(), 1);
  frmBrowser* b = BrowserWindows().first();
  const QRect main = w->frameGeometry();
  const QRect screen = b->screen()->availableGeometry();
  // Where the main window lies wholly on the screen the browser must cover it exactly; otherwise
  // OnScreen gives the place moved in to fit.
  EXPECT_EQ(b->frameGeometry(), screen.contains(main) ? main : OnScreen(main, screen));
  EXPECT_TRUE(screen.contains(b->frameGeometry()));
  EXPECT_FALSE(b->isMaximized());
  EXPECT_EQ(b->url(), kSite + QStringLiteral("/UserFiles.htm"));
  // "Show in New Window": the Programs tab keeps its file frame.
  EXPECT_FALSE(w->fra(64)->isHidden());
  EXPECT_TRUE(w->fra(98)->isHidden());
}

// At 15 twips a pixel, 2300 pixels are 34500 twips, past the 32767 a signed 16-bit number holds.
// On a desktop that does not reach so far, the browser must be brought back onto a screen.
INSTANTIATE_TEST_SUITE_P(Screens, BrowserPlacementTest,
                         ::testing::Values(Placement{"FirstScreen", {100, 80}}, Placement{"SecondScreen", {2300, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebPagesTest, OpenBrowserTakesTwipsAsWholeNumbers) {
  // 15 twips make a pixel: 1500 and 1200 become 100 and 80, and 9000 by 6000 becomes 600 by 400.
  frmBrowser* b = OpenBrowser(QStringLiteral("https://vesk.example"), 1500, 1200, 9000, 6000, false, kOffline);
  EXPECT_EQ(b->frameGeometry(), QRect(100, 80, 600, 400));
  EXPECT_EQ(b->web()->geometry(), b->rect());  // the pane fills the window
  frmBrowser* far = OpenBrowser(QStringLiteral("https://vesk.example"), 40000, 0, 9000, 6000, false, kOffline);
  const QRect screen = far->screen()->availableGeometry();
  // 40000 twips are some 2666 pixels, so the window is pushed back to the right edge.
  // QRect::right() is the last pixel inside: on a screen ending at 1919, a window 600 wide starts
  // at 1320, which is 1919 - 599.
  EXPECT_EQ(far->frameGeometry(), QRect(screen.right() - 599, 0, 600, 400));
}

// Escape closes the browser and the help window from wherever the focus is in them.
TEST_F(WebPagesTest, EscapeClosesTheBrowserAndTheHelpWindows) {
  // The QPointer turns null when the window is deleted, so the test can tell closed from merely
  // hidden.
  QPointer<frmBrowser> b = OpenBrowser(kSite, 1500, 1200, 9000, 6000, false, kOffline);
  b->web()->setFocus();
  testsupport::PressKeyInWindow(b, Qt::Key_Escape);
  // Carries out a pending deleteLater here; the test body never returns to an event loop that
  // would do so.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(b.isNull()) << "the browser window closed and went";
  ShowHelpFile();
  HelpWindow* help = CurrentHelpWindow();
  ASSERT_TRUE(help && help->isVisible());
  help->browser()->setFocus();
  testsupport::PressKeyInWindow(help, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
}

// ---- the user-files page

TEST_F(WebPagesTest, TheUserFilesPageTakesTheFileFramesPlace) {
  // True when exactly one of the two frames is hidden: the file frame fra(64) and the web page's
  // frame fra(98) share one place, so both showing or both hidden is an error.
  auto onlyOneFrame = [&] { return w->fra(64)->isHidden() != w->fra(98)->isHidden(); };
  Click(w->lbl(707));
  EXPECT_EQ(shown().shown().size(), 1);  // the notice
  EXPECT_TRUE(w->fra(64)->isHidden());
  EXPECT_FALSE(w->fra(98)->isHidden());
  EXPECT_EQ(pane(1)->history(), QStringList{kSite + QStringLiteral("/UserFiles.htm")});
  EXPECT_TRUE(BrowserWindows().isEmpty());

  // Back: the page before, and nothing when there is none.
  pane(1)->Navigate(kSite + QStringLiteral("/Other.htm"));
  Click(w->cmd(197));
  EXPECT_EQ(pane(1)->address(), kSite + QStringLiteral("/UserFiles.htm"));
  Click(w->cmd(197));
  EXPECT_EQ(pane(1)->address(), kSite + QStringLiteral("/UserFiles.htm"));

  Click(w->cmd(196));
  EXPECT_FALSE(w->fra(64)->isHidden());
  EXPECT_TRUE(onlyOneFrame());

  // Each opening starts again at the user-files page; leaving "Programs" and
  // coming back shows the file frame.
  Click(w->lbl(707));
  // Checks just the last entry, because the visits from the first opening are still in the pane's
  // history.
  EXPECT_EQ(pane(1)->history().last(), kSite + QStringLiteral("/UserFiles.htm"));
  EXPECT_TRUE(w->fra(64)->isHidden());
  testsupport::ClickTab(w->tabDrivers(4), 1);
  testsupport::ClickTab(w->tabDrivers(4), 0);
  EXPECT_FALSE(w->fra(64)->isHidden());
  EXPECT_TRUE(onlyOneFrame());
  // Still the one notice from the first click, after two openings and the tab changes.
  EXPECT_EQ(shown().shown().size(), 1);
}

TEST_F(WebPagesTest, FindAddOnsShowsTheNoticeThenTheChosenPage) {
  FillAddOnCategories(*w);
  EXPECT_TRUE(pane(0)->history().isEmpty());
  testsupport::ClickTab(w->tabDrivers(0), 3);
  // The add-ons page is nested: the first click opens the outer tab, this one the inner tab whose
  // showing brings the notice and loads the page.
  testsupport::ClickTab(w->tabDrivers(19), 3);
  EXPECT_EQ(shown().shown().size(), 1);
  EXPECT_EQ(pane(0)->history(), QStringList{kSite + QStringLiteral("/AddOnsCars.htm")});
  EXPECT_TRUE(pane(0)->showingLocalPage());
}

// ---- the help buttons

TEST_F(WebPagesTest, InternetHelpOpensTheOnlineHelpInABrowserWindow) {
  auto* assistant = new FakeAssistant;
  // The window now owns the fake. The test's pointer stays good for as long as the window keeps
  // it.
  w->assistant.AssistantCharacter.reset(assistant);
  w->chk(23)->setChecked(true);
  Click(w->pic(3));
  EXPECT_EQ(shown().shown().size(), 1);
  EXPECT_EQ(assistant->calls, (QStringList{QStringLiteral("Play:DoMagic1"), QStringLiteral("Play:DoMagic2")}));
  ASSERT_EQ(BrowserWindows().size(), 1);
  frmBrowser* b = BrowserWindows().first();
  // The browser keeps the address as it was given, backslash included, while its pane reads the
  // backslash as a slash. Hence the two different expectations.
  EXPECT_EQ(b->url(), kSite + QStringLiteral("\\tavrinhelpcontents.htm"));
  EXPECT_EQ(b->web()->address(), kSite + QStringLiteral("/tavrinhelpcontents.htm"));
  EXPECT_FALSE(b->isMaximized());
  // Offline here: the local page offers the bundled help.
  EXPECT_TRUE(b->web()->toHtml().contains(kHelpContentsAddress));
  EXPECT_FALSE(w->assistant.HelpRequested);
}

TEST_F(WebPagesTest, AVisibleAssistantAnnouncesTheHelpFirst) {
  auto* assistant = new FakeAssistant;
  w->assistant.AssistantCharacter.reset(assistant);
  w->chk(23)->setChecked(false);
  for (int pic : {1, 3, 4, 5}) {
    assistant->calls.clear();
    Click(w->pic(pic));
    ASSERT_EQ(assistant->calls.size(), 3) << pic;
    // mid(6) drops the six characters of "Speak:" and leaves the spoken line, which must be one of
    // kHelpLines.
    EXPECT_TRUE(kHelpLines.contains(assistant->calls[0].mid(6))) << assistant->calls[0].toStdString();
    EXPECT_EQ(assistant->calls.mid(1), (QStringList{QStringLiteral("Play:DoMagic1"), QStringLiteral("Play:DoMagic2")}));
    EXPECT_TRUE(w->assistant.HelpRequested);
    // The window keeps the number Speak returned, which is how it can tell the end of this line
    // from that of another.
    EXPECT_EQ(w->assistant.HelpRequest, assistant->lastRequest);
  }
  // The help waits for the end of the line; nothing went online.
  EXPECT_FALSE(CurrentHelpWindow() && CurrentHelpWindow()->isVisible());
  EXPECT_TRUE(BrowserWindows().isEmpty());
  EXPECT_TRUE(shown().shown().isEmpty());
  EXPECT_FALSE(w->web.InternetConnected);
}

TEST_F(WebPagesTest, TheAssistantsThreeLinesAreDrawnFromTheOneGenerator) {
  auto* assistant = new FakeAssistant;
  w->assistant.AssistantCharacter.reset(assistant);
  w->chk(23)->setChecked(false);
  QSet<QString> said;
  // A fixed seed gives the same draws in every run. Were the three lines equally likely, 40 draws
  // would miss one about three times in ten million, so a failure points at the drawing and not at
  // luck.
  platform::vb::SeedRandom(7);
  for (int i = 0; i < 40; ++i) {
    assistant->calls.clear();
    Click(w->pic(3));
    // value(0) gives an empty text if nothing was recorded; that would count as one more line and
    // fail the check for exactly 3.
    said.insert(assistant->calls.value(0));
  }
  EXPECT_EQ(said.size(), 3);
}

TEST_F(WebPagesTest, WithoutTheAssistantTheHelpWindowOpensAtItsContents) {
  w->chk(23)->setChecked(false);
  Click(w->pic(4));
  HelpWindow* help = CurrentHelpWindow();
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Tavrin Help"));
  EXPECT_EQ(help->browser()->address(), kHelpContentsAddress);
  EXPECT_TRUE(w->assistant.HelpRequested);
  EXPECT_TRUE(BrowserWindows().isEmpty());
  EXPECT_TRUE(shown().shown().isEmpty());

  // Browse, come back, and a new call is at the contents again.
  help->browser()->Navigate(QStringLiteral("qrc:/help/files.html"));
  // Navigating away from the contents is what gives the back button somewhere to go.
  ASSERT_TRUE(help->backButton()->isEnabled());
  Click(help->backButton());
  EXPECT_EQ(help->browser()->address(), kHelpContentsAddress);
  Click(help->forwardButton());
  EXPECT_EQ(help->browser()->address(), QStringLiteral("qrc:/help/files.html"));
  help->hide();
  Click(w->pic(4));
  EXPECT_EQ(CurrentHelpWindow(), help);  // one window for the run
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->browser()->address(), kHelpContentsAddress);
}

// The help opens over the main window at its own size; while open it stays where
// the user put it, and opening it again brings it back over the main window.
TEST_F(WebPagesTest, TheHelpWindowOpensOverTheMainWindow) {
  // The main window in the screen's middle: the help, larger than it, still fits there.
  const QPoint middle = w->screen()->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2);
  w->show();
  w->move(middle);
  w->chk(23)->setChecked(false);
  auto overMain = [&](const QWidget* window) {
    // Before its first showing the window system's frame is not known yet: a few pixels off.
    return (window->frameGeometry().center() - w->frameGeometry().center()).manhattanLength() <= 10;
  };
  Click(w->pic(4));
  HelpWindow* help = CurrentHelpWindow();
  ASSERT_TRUE(help);
  EXPECT_EQ(help->size(), QSize(640, 560));
  EXPECT_TRUE(overMain(help)) << "help at " << help->frameGeometry().x() << "," << help->frameGeometry().y();
  // Both moves are chosen to pass overMain's 10 pixels. After this one and the main window's own
  // move by 40 and 10, a help window left where it was would be off by 10 across and 10 down, 20
  // in all, and fail the last check.
  help->move(help->pos() + QPoint(30, 20));
  const QPoint moved = help->pos();
  Click(w->pic(4));
  EXPECT_EQ(help->pos(), moved) << "an open help window stays where the user put it";
  help->hide();
  w->move(middle + QPoint(40, 10));
  Click(w->pic(4));
  EXPECT_TRUE(overMain(help)) << "opened again, over the main window where it is now";
}

// Every page the contents name is there, and each leads back to the contents.
TEST(HelpPagesTest, TheContentsLinkOnlyToBundledPages) {
  QFile contents(QStringLiteral(":/help/contents.html"));
  ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(contents.readAll());
  // Captures what stands between double quotes, so a link written with single quotes would not be
  // seen here.
  static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
  int pages = 0;
  // Counts links, not distinct pages: a page linked twice counts twice. Each target is opened as
  // it is written, so an outside address or a "#" part would fail to open.
  for (auto it = href.globalMatch(html); it.hasNext(); ++pages) {
    const QString page = it.next().captured(1);
    QFile file(QStringLiteral(":/help/") + page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("href=\"contents.html\""))) << page.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("href=\"http"))) << page.toStdString();
  }
  // Change this number when a link is added to or taken from the contents; it also catches an
  // expression that matches nothing, for which the loop would check no page at all.
  EXPECT_EQ(pages, 10);
}

}  // namespace
}  // namespace tavrin::web
