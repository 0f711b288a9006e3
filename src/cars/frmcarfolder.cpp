#include "cars/frmcarfolder.h"

#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>

#include "app/busywork.h"
#include "app/clsreg.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mainwindowstate.h"
#include "app/resources.h"
#include "app/windowdesign.h"
#include "cars/carfolderswap.h"
#include "cars/carmanager.h"
#include "cars/journal.h"
#include "cars/recovery.h"
#include "platform/dialogs.h"
#include "platform/eventyield.h"
#include "platform/files.h"

namespace tavrin::cars {

namespace dialogs = platform::dialogs;
namespace vb = platform::vb;

namespace {

const QColor kGrey(224, 224, 224);
const QColor kRed(255, 0, 0);
const QString kDestinationCaption = QStringLiteral("Destination for Current Orvo Car Folder");
const QString kDeleteWarning = QStringLiteral("*** CURRENT CAR FOLDER WILL BE DELETED! ***");
const QString kEnterName = QStringLiteral("Please enter the new name for the Current Car Folder.");
const QString kUnchanged = QStringLiteral("The Orvo car folder has not been changed.");
constexpr int kQuestionWidth = 5300;
constexpr int kQuestionHeight = 3200;

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

// The name box takes letters, digits, "_" and Backspace; keys that type
// nothing (arrows, Home, Delete, Tab, Enter, Escape) do their usual work.
bool KeyPasses(const QKeyEvent* k) {
  switch (k->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:  // the name box leaves Enter and Escape to the window
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      break;
  }
  // With Ctrl a character key types a control character (the clipboard's shortcuts among them).
  if ((k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && k->key() >= Qt::Key_Space &&
      k->key() <= Qt::Key_AsciiTilde)
    return false;
  const QString t = k->text();
  if (t.isEmpty()) return true;
  if (t.size() != 1) return false;
  const char16_t c = t[0].unicode();
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

QString Stored(const QString& key) {
  clsReg store;
  store.AppName(reg::App);
  store.Section(reg::SectionTavrin);
  store.Key(key);
  store.RegGet();
  return store.Setting();
}

void Store(const QString& key, const QString& value) {
  clsReg store;
  store.AppName(reg::App);
  store.Section(reg::SectionTavrin);
  store.Key(key);
  store.Setting(value);
  store.RegSave();
}

// An answered question's window goes from the screen, and the windows under it
// are drawn again, only when the event loop turns: before a long step, turn it.
void ShowAnswered(QWidget* window) {
  window->repaint();
  if (QWidget* main = window->parentWidget() ? window->parentWidget()->window() : nullptr) main->repaint();
  platform::eventyield::YieldToEventLoop();
}

// A bar disabled (while the change runs) shows its picture as Qt draws a
// disabled one, and its own again when it takes clicks once more.
class DisabledBarLook : public QObject {
 public:
  explicit DisabledBarLook(PictureControl* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::EnabledChange) Show();
    return false;
  }

 private:
  void Show() {
    if (bar_->isEnabled()) {
      if (!enabled_.isNull()) bar_->setPicture(enabled_);
      enabled_ = QPixmap();
    } else if (enabled_.isNull() && !bar_->picture().isNull()) {
      enabled_ = bar_->picture();
      QStyleOption look;
      look.initFrom(bar_);
      bar_->setPicture(bar_->style()->generatedIconPixmap(QIcon::Disabled, enabled_, &look));
    }
  }
  PictureControl* bar_;
  QPixmap enabled_;
};

dialogs::YesNoRequest Question(const QString& text) {
  // Yes moves or copies the car folders over.
  dialogs::YesNoRequest q(dialogs::EnterAnswers::No);
  q.message = text;
  q.myWidth = kQuestionWidth;
  q.myHeight = kQuestionHeight;
  return q;
}

}  // namespace

frmCarFolder::frmCarFolder(QWidget* parent)
    : SkinnedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  BuildWindow(this, {kDesignWidth, kDesignHeight, ReadDesign(QStringLiteral("carfolder")).controls},
              {Bind(pic), Bind(lbl), Bind(drv), Bind(dir), Bind(chk), Bind(opt), Bind(txt), Bind(img)});
  setFixedSize(size());
  setWindowTitle(kCarFolderCaption);
  opt(1)->setChecked(true);
  connect(chk(0), &QCheckBox::toggled, this, [this] { ShowCarFolderOptions(); });
  for (int i : {0, 1}) connect(img(i), &PictureControl::clicked, this, [this, i] { img_Click(i); });
  for (int i : lbl.Indexes()) lbl(i)->installEventFilter(this);
  txt(0)->installEventFilter(this);
  SetAcceptCancelBars(opt(1), img(0), img(1));
  for (int i : {0, 1}) new DisabledBarLook(img(i));
}

void frmCarFolder::keyPressEvent(QKeyEvent* e) {
  // Enter accepts (on a bar it clicks that bar); Escape closes as the red bar does.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return img_Click(0);
  SkinnedDialog::keyPressEvent(e);
}

void frmCarFolder::Form_Load() {
  try {
    PaintBackground(*this, res::GraniteTile);
    setWindowIcon(LoadResIcon(res::ProgramIcon));
    const struct {
      int pair;
      QString key;
    } pairs[] = {{0, reg::CarFolder}, {1, reg::AddOnCarFolder}};
    for (const auto& p : pairs) {
      drv(p.pair)->setDrive(SimFolder);
      if (platform::files::FolderExists(SimFolder)) dir(p.pair)->setPath(SimFolder);
      // A stored folder that is gone leaves the pair on the simulation's folder.
      const QString saved = Stored(p.key);
      if (saved.isEmpty() || !platform::files::FolderExists(saved)) continue;
      try {
        dir(p.pair)->setPath(saved);
        drv(p.pair)->setDrive(saved);
      } catch (const vb::Error&) {
      }
    }
    img(0)->setPicture(LoadResPicture(res::GreenBar));
    img(1)->setPicture(LoadResPicture(res::RedBar));
    for (int i : {0, 1}) {
      img(i)->setCursor(LoadResCursor(res::HandCursor));
      img(i)->setToolTip(QString());
    }
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

void frmCarFolder::ShowCarFolderOptions() {
  const bool deleting = chk(0)->isChecked();
  lbl(6)->setVisible(deleting);
  drv(0)->setEnabled(!deleting);
  dir(0)->setEnabled(!deleting);
  SetTextColour(lbl(0), deleting ? kRed : kGrey);
  lbl(0)->setText(deleting ? kDeleteWarning : kDestinationCaption);
  txt(0)->setEnabled(!deleting);
  if (deleting) txt(0)->clear();
}

void frmCarFolder::lbl_Click(int index) {
  if (index == 2) chk(0)->setChecked(!chk(0)->isChecked());
  if (index == 3) opt(0)->setChecked(true);
  if (index == 4) opt(1)->setChecked(true);
}

void frmCarFolder::img_Click(int index) {
  if (index == 0) ChangeCarFolder();
  if (index == 1) reject();
}

void frmCarFolder::ChangeCarFolder() {
  try {
    // Held from the checks to the end of the change: another copy's work is never joined. It is
    // given back when the work ends, before the box that says how it went.
    journal::OwnerLock lock;
    const auto say = [&](const QString& text) {
      lock.Release();
      dialogs::Current().SkinnedMessage(text, std::nullopt);
    };
    if (!lock.Owned()) {
      say(lock.Refusal(journal::Doing::ChangeCarFolder));
      return;
    }
    CarFolderChange change;
    change.deleteCurrent = chk(0)->isChecked();
    change.newName = vb::Trim(txt(0)->text());
    change.move = opt(0)->isChecked();
    QString text;
    if (change.deleteCurrent) {
      text = QStringLiteral("The current Orvo car folder will be deleted ");
    } else if (!change.newName.isEmpty()) {
      text = QStringLiteral("The current Orvo car folder will be renamed as ") + change.newName +
             QStringLiteral(" and will be moved to the selected destination ");
    } else {
      say(kEnterName);
      txt(0)->setFocus();
      return;
    }
    change.carFolder = platform::files::ResolveCaseInsensitive(SimFolder + QStringLiteral("cars/cars67"));
    change.source = QDir::cleanPath(dir(1)->path());
    change.destinationFolder = QDir::cleanPath(dir(0)->path());
    // Everything is checked, and both questions asked, before anything changes.
    QString refusal;
    {
      const BusyWork busy(this, kCarWorkWords);  // the room check walks the folders to be copied
      refusal = ChangeWaiting(journal::Doing::ChangeCarFolder);
      if (refusal.isEmpty()) refusal = CheckCarFolderChange(change);
      if (refusal.isEmpty()) refusal = CheckCarFolderRoom(change);
    }
    if (!refusal.isEmpty()) {
      say(refusal);
      return;
    }
    // A folder without teams (often the car folder's parent, chosen by mistake) is asked about first;
    // No leaves the window open to choose again.
    if (const QString noTeams = NoTeamFoldersQuestion(change);
        !noTeams.isEmpty() && !dialogs::Current().SkinnedYesNo(Question(noTeams)))
      return;
    text += QStringLiteral(" and the selected new folder will become the new Orvo Cars Folder ");
    text += change.move ? QStringLiteral("by being moved into the Orvo folder.")
                        : QStringLiteral("by being copied into the Orvo folder.");
    text += QStringLiteral("\r\n\r\nDo you wish to continue?");
    if (!dialogs::Current().SkinnedYesNo(Question(text))) {
      reject();
      return;
    }
    bool overwrite = false;
    if (!change.deleteCurrent && platform::files::FolderExists(change.Destination())) {
      const QString again = QStringLiteral("The folder \r\n") + QDir::toNativeSeparators(change.Destination()) +
                            QStringLiteral(
                                "\r\n already exists.\r\n\r\nDo you wish to continue (which will "
                                "overwrite this folder with the current Orvo Car Folder)?");
      if (!dialogs::Current().SkinnedYesNo(Question(again))) {
        reject();
        return;
      }
      overwrite = true;
    }
    // The answered question leaves the screen and the window shows as it is now before the work starts:
    // the event loop does not turn again until the work is done.
    ShowAnswered(this);
    try {
      QString note;
      {
        const BusyWork busy(this, kCarWorkWords);
        note = SwapCarFolder(change, overwrite);
      }
      lock.Release();
      if (!note.isEmpty()) dialogs::Current().SkinnedMessage(note, std::nullopt);
    } catch (const CarFolderSwapFailure& f) {
      lock.Release();
      QString report = ErrorBoxText(f.error, ErrorBoxForm::Plain) + QStringLiteral("\r\n\r\n");
      report += f.notUndone.isEmpty() ? kUnchanged
                                      : QStringLiteral("Not everything could be put back: ") +
                                            f.notUndone.join(QStringLiteral("; ")) + QLatin1Char('.');
      dialogs::Current().MessageBox(report, AppTitle + QStringLiteral("Error"), dialogs::Icon::None);
      return;  // the window stays open
    }
    reject();
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

void frmCarFolder::Form_Unload() {
  try {
    Store(reg::CarFolder, dir(0)->path());
    Store(reg::AddOnCarFolder, dir(1)->path());
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

void frmCarFolder::done(int result) {
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload();
  }
  SkinnedDialog::done(result);
}

bool frmCarFolder::eventFilter(QObject* o, QEvent* e) {
  if (o == txt(0)) {
    if (e->type() == QEvent::KeyPress && !KeyPasses(static_cast<QKeyEvent*>(e))) return true;
    // Blanks arrive only by pasting; they go when the box is left.
    if (e->type() == QEvent::FocusOut) txt(0)->setText(vb::Trim(txt(0)->text()));
    return false;
  }
  if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
    for (int i : lbl.Indexes())
      if (o == lbl(i)) lbl_Click(i);
  return false;
}

void ShowCarFolderForm(MainWindowState& w) {
  try {
    RecoverInterruptedWork();
    frmCarFolder form(w.form);
    form.Form_Load();
    form.exec();
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace tavrin::cars
