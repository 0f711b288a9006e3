#include "viewer/viewer.h"

#include <QHash>
#include <QTemporaryDir>

#include "app/clsreg.h"
#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mainwindowstate.h"
#include "app/mousepointer.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "app/workingcopies.h"
#include "compare/compare.h"
#include "defaults/driverfileviews.h"
#include "platform/eventyield.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/vb.h"
#include "tracks/trackfolders.h"
#include "viewer/viewertrees.h"

namespace tavrin::viewer {

namespace {

using platform::vb::Error;

// Set on a tree asked for while the page was hidden: it is built when the page shows.
const char* const kWaiting = "tavrinWaiting";
constexpr int kPageWidth = 8775;
constexpr int kHalfWidth = 4380;
constexpr int kTwoTreeListEdge = 4385;  // right edge of cbo(4) with two trees
constexpr int kPanel1ListLeft = 7575;
constexpr int kTrackListLeft = 6600;
constexpr int kErrKeyNotUnique = 35602;
constexpr int kErrElementNotFound = 35601;
constexpr int kErrNoSelection = 381;

const char* const kDesignFont = "MS Sans Serif";

// The option buttons' places and captions: long with one tree, or with two
// trees while panel 0 shows sources; short while it shows the wide track list.
struct OptionPlace {
  int left, width;
  const char* caption;
};
constexpr OptionPlace kLongOptions[] = {{1100, 960, "1 tree"}, {2120, 1050, "2 trees"}};
constexpr OptionPlace kShortOptions[] = {{1000, 510, "1"}, {1560, 510, "2"}};

// Puts the nodes into one tree of the page, each keeping its key as item data.
// Every load raises the tree's serial number; an older load that finds the
// number moved stops before it touches the tree again.
class TreeLoad final : public NodeSink {
 public:
  TreeLoad(MainWindowState& w, int16_t tree) : w_(w), tree_(w.trv(tree)), index_(tree) {
    serial_ = ++w.viewer.LoadSerial[size_t(index_)];
    tree_->clear();
  }
  void Add(const QString& parentKey, const QString& key, const QString& text) override {
    if (items_.contains(key)) throw Error(kErrKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    QTreeWidgetItem* item = nullptr;
    if (parentKey.isEmpty()) {
      item = new QTreeWidgetItem(tree_);
    } else {
      QTreeWidgetItem* parent = items_.value(parentKey);
      if (!parent) throw Error(kErrElementNotFound, QStringLiteral("Element not found"));
      item = new QTreeWidgetItem(parent);
    }
    item->setText(0, text);
    item->setData(0, Qt::UserRole, key);
    items_.insert(key, item);
  }
  bool Wanted() const override { return w_.viewer.LoadSerial[size_t(index_)] == serial_; }

 private:
  MainWindowState& w_;
  QTreeWidget* tree_;
  int16_t index_;
  quint64 serial_ = 0;
  QHash<QString, QTreeWidgetItem*> items_;
};

// A caption box's look: emptied, then back colour, text colour and text.
void SetLook(QLineEdit* box, const defaults::CaptionLook& look) {
  box->clear();
  QPalette p = box->palette();
  p.setColor(QPalette::Base, look.background);
  p.setColor(QPalette::Text, look.foreground);
  box->setPalette(p);
  box->setText(look.text);
  // A path wider than the box shows its end, where the two panels' files
  // differ; the whole path is the box's tip.
  box->setCursorPosition(int(look.text.size()));
  box->setToolTip(look.text.trimmed());
}

defaults::CaptionLook Finished(const QString& shown) { return defaults::CaptionAtRest(QLatin1Char(' ') + shown); }

// Loads one tree: loading caption, nodes, finished caption. A run-time error
// is reported once and leaves the nodes added and the loading caption.
template <class Fill>
void LoadTree(MainWindowState& w, int16_t tree, int16_t caption, const QString& finished, Fill&& fill) {
  SetScreenPointer(ScreenPointer::Hourglass);
  try {
    QLineEdit* box = w.txt(caption);
    SetLook(box, defaults::LoadingCaption());
    TreeLoad sink(w, tree);
    if (fill(sink)) SetLook(box, defaults::CaptionAtRest(finished));
  } catch (const Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
  SetScreenPointer(ScreenPointer::Default);
}

void AddModelNodes(const defaults::TreeViewModel& model, NodeSink& sink) {
  for (const defaults::TreeNode& n : model.nodes) sink.Add(n.parentKey, n.key, n.text);
}

bool OneTree(const MainWindowState& w) { return w.opt(6)->isChecked(); }
bool InTrackMode(const QComboBox* list) { return twips::Rect(list).width() == kTrackListWidth; }

// Moves a control in twips; its top and height stay.
void PlaceAt(QWidget* c, int left, int width) {
  const QRect r = twips::Rect(c);
  twips::Move(c, left, r.top(), width, r.height());
}

void PlaceOptions(MainWindowState& w, bool shortCaptions) {
  const OptionPlace* places = shortCaptions ? kShortOptions : kLongOptions;
  for (int i = 0; i < 2; ++i) {
    QRadioButton* button = w.opt(6 + i);
    const QRect r = twips::Rect(button);
    twips::Move(button, places[i].left, 90, places[i].width, r.height());
    button->setText(QString::fromLatin1(places[i].caption));
  }
}

void SetPanelFont(QWidget* c, bool large) {
  QFont font = DesignFont(kDesignFont, large ? 10 : 8);
  font.setBold(large);
  c->setFont(font);
}

int SourceList(int16_t tree) { return tree == 0 ? 4 : 5; }
int KindList(int16_t tree) { return tree == 0 ? 6 : 7; }

// Brings a panel's source list (and for panel 0 the option buttons) in line
// with the kind: the four sources for "AI" and "Driver", the track names for
// "Tracks". False for any other kind.
bool PreparePanel(MainWindowState& w, int16_t tree, const QString& kind) {
  const int listIndex = SourceList(tree);
  QComboBox* list = w.cbo(listIndex);
  if (kind == kAI || kind == kDriver) {
    if (tree == 0) PlaceOptions(w, false);
    if (InTrackMode(list)) {
      w.viewer.ViewerComboLock = true;
      FillValueSourceCombo(w, QString::number(listIndex));
      w.viewer.ViewerComboLock = false;
    }
    twips::Move(list, tree == 0 && !OneTree(w) ? kTwoTreeListEdge - kSourceListWidth : kPanel1ListLeft, 0,
                kSourceListWidth, twips::Rect(list).height());
    return true;
  }
  if (kind == kTracks) {
    if (!InTrackMode(list)) {
      const bool shortCaptions = tree == 0 && !OneTree(w);
      if (tree == 0) PlaceOptions(w, shortCaptions);
      twips::Move(list, shortCaptions ? kTwoTreeListEdge - kTrackListWidth : kTrackListLeft, 0, kTrackListWidth,
                  twips::Rect(list).height());
      tracks::FillTrackLists(w, QString::number(listIndex));
    }
    return true;
  }
  return false;
}

// After a standard file could not be shown the list reads "Current" again, without a reload.
void BackToCurrent(MainWindowState& w, int listIndex) {
  QComboBox* list = w.cbo(listIndex);
  w.viewer.ViewerComboLock = true;
  list->setCurrentIndex(list->findText(kCurrent));
  w.viewer.ViewerComboLock = false;
}

// The standard file's working copy to show, or empty after the question (none
// recorded) or the copy's own error box. A path taken from the settings, or a
// working copy that has gone, is copied again first.
QString StandardCopy(MainWindowState& w, bool ai) {
  QString& path = ai ? StandardAIFilePath : StandardDriverFilePath;
  const QString& copy = ai ? StandardAIWorkingCopy : StandardDriverWorkingCopy;
  const bool fromSettings = path.isEmpty();
  if (fromSettings) path = RegRead(reg::SectionTavrin, ai ? reg::StandardAIFile : reg::StandardDriverFile);
  if (path.isEmpty()) {
    compare::AskForStandardFile(w);
    return {};
  }
  if (fromSettings || copy.isEmpty() || !platform::files::FileExists(copy)) {
    const bool made = ai ? MakeStandardAIWorkingCopy(path) : MakeStandardDriverWorkingCopy(path);
    if (!made) return {};
  }
  return copy;
}

// Shows the chosen file as it lies on disk through a copy in a private
// temporary folder, removed once the view is built. A failed copy has shown
// its box and leaves the panel as it was.
template <class Show>
void ShowGameCopy(bool ai, Show&& show) {
  SetScreenPointer(ScreenPointer::Hourglass);
  try {
    QTemporaryDir folder;
    if (!folder.isValid()) throw Error(platform::vb::ErrPathFileAccess);
    const QString copy = folder.filePath(ai ? QStringLiteral("orvo_aigame.ini") : QStringLiteral("drivergame.ini"));
    if (CopyIniFile(ai ? AIFilePath : DriverFilePath, copy)) {
      platform::eventyield::YieldToEventLoop();
      show(copy, ai ? AIFilePath : DriverFilePath);
      platform::eventyield::YieldToEventLoop();
    }
  } catch (const Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
  SetScreenPointer(ScreenPointer::Default);
}

void LoadAIFileTreeAs(MainWindowState& w, const QString& path, int16_t tree, int16_t caption, const QString& shown) {
  LoadTree(w, tree, caption, QLatin1Char(' ') + shown, [&](NodeSink& s) { return AddAIFileNodes(path, s); });
}

void LoadDriverFileTreeAs(MainWindowState& w, const QString& path, int16_t tree, int16_t caption,
                          const QString& shown) {
  LoadTree(w, tree, caption, QLatin1Char(' ') + shown, [&](NodeSink& s) { return AddDriverFileNodes(path, s); });
}

// The text box shows one line per file line.
void PutText(MainWindowState& w, const QString& text) {
  QPlainTextEdit* view = w.txtMultiLine(6);
  view->setPlainText(text);
  view->setVisible(true);
  view->raise();
}

// A text whose lines each end with CR LF (the last may not), as the box shows it.
QString LinesOf(const QString& crlfText) {
  QStringList lines = crlfText.split(QStringLiteral("\r\n"));
  if (crlfText.endsWith(QStringLiteral("\r\n"))) lines.removeLast();
  return lines.join(QLatin1Char('\n'));
}

void LoadFileTextAs(MainWindowState& w, const QString& path, const QString& shown) {
  try {
    QLineEdit* box = w.txt(4);
    SetLook(box, defaults::LoadingCaption());
    if (path.isEmpty()) throw Error(platform::vb::ErrFileNotFound);
    QStringList lines;
    for (const QByteArray& line : platform::files::SplitLines(platform::ini::ReadFile(path)))
      lines << QString::fromLatin1(line);
    PutText(w, lines.join(QLatin1Char('\n')));
    SetLook(box, Finished(shown));
  } catch (const Error& e) {
    ErrorReport(e);
  }
  SetScreenPointer(ScreenPointer::Default);
}

// The track file of the entry chosen in a track list.
QString ChosenTrackFile(MainWindowState& w, int listIndex) {
  const QString folder = tracks::SelectedFolder(w.cbo(listIndex));
  if (folder.isEmpty()) throw Error(kErrNoSelection);
  return tracks::TrackFileIn(folder);
}

}  // namespace

bool TextViewShown(const MainWindowState& w) {
  const QPlainTextEdit* view = w.txtMultiLine.Find(6);
  return view && !view->isHidden();
}

void FillValueSourceCombo(MainWindowState& w, const QString& comboIndex) {
  RunReporting(ErrorBoxForm::Plain, [&] {
    const QList<int> lists =
        comboIndex.isEmpty() ? QList<int>{2, 4, 5} : QList<int>{platform::vb::CInt(platform::vb::Val(comboIndex))};
    for (int i : lists) {
      QComboBox* list = w.cbo(i);
      AddItemsQuietly(list, {kCurrent, kDefault, kGame, kStandard}, true);
      list->setCurrentIndex(0);
    }
  });
}

void ShowViewerTrees(MainWindowState& w, int16_t tree, int16_t caption) {
  // Nobody sees a tree on a hidden page: it is built when the page next shows,
  // and a load still running for it stops.
  if (tree == 0 || tree == 1) {
    const bool hidden = !w.fra(kPageFrame)->isVisible();
    w.trv(tree)->setProperty(kWaiting, hidden);
    if (hidden) {
      ++w.viewer.LoadSerial[size_t(tree)];
      return;
    }
  }
  SetScreenPointer(ScreenPointer::Hourglass);
  RunReporting(ErrorBoxForm::Information, [&] {
    if (tree != 0 && tree != 1) return;
    const QString kind = w.cbo(KindList(tree))->currentText();
    if (!PreparePanel(w, tree, kind)) return;
    if (kind == kTracks) return LoadTrackFileTree(w, int16_t(SourceList(tree)));
    const bool ai = kind == kAI;
    const QString source = w.cbo(SourceList(tree))->currentText();
    if (source == kCurrent) {
      ai ? LoadAIFileTree(w, AIWorkingCopy, tree, caption) : LoadWorkingDriverTree(w, tree, caption);
    } else if (source == kDefault) {
      ai ? ShowDefaultAIFileTree(w, tree, caption) : ShowDefaultDriverFileTree(w, tree, caption);
    } else if (source == kGame) {
      ai ? ShowGameAIFileTree(w, tree, caption) : ShowGameDriverFileTree(w, tree, caption);
    } else if (source == kStandard) {
      const QString copy = StandardCopy(w, ai);
      if (copy.isEmpty()) return BackToCurrent(w, SourceList(tree));
      ai ? LoadAIFileTree(w, copy, tree, caption) : LoadDriverFileTree(w, copy, tree, caption);
    }
  });
  SetScreenPointer(ScreenPointer::Default);
}

void ShowGameAIFileTree(MainWindowState& w, int16_t tree, int16_t caption) {
  ShowGameCopy(true,
               [&](const QString& copy, const QString& shown) { LoadAIFileTreeAs(w, copy, tree, caption, shown); });
}

void ShowGameDriverFileTree(MainWindowState& w, int16_t tree, int16_t caption) {
  ShowGameCopy(false,
               [&](const QString& copy, const QString& shown) { LoadDriverFileTreeAs(w, copy, tree, caption, shown); });
}

void ToggleViewerTextMode(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Information, [&] {
    if (w.chk(15)->isChecked()) return ShowViewerText(w);
    ShowViewerTrees(w, 0, 4);
    w.txtMultiLine(6)->setVisible(false);
    w.trv(0)->setVisible(true);
  });
}

void LoadAIFileTree(MainWindowState& w, const QString& path, int16_t tree, int16_t caption) {
  LoadAIFileTreeAs(w, path, tree, caption, path);
}

void LoadDriverFileTree(MainWindowState& w, const QString& path, int16_t tree, int16_t caption) {
  LoadDriverFileTreeAs(w, path, tree, caption, path);
}

void LoadWorkingDriverTree(MainWindowState& w, int16_t tree, int16_t caption) {
  LoadTree(w, tree, caption, QLatin1Char(' ') + DriverFilePath, [&](NodeSink& s) {
    // The driver pages' names; read as they read them until they have read all nineteen.
    const QStringList names =
        w.drivers.DriverNames.size() == 19 ? w.drivers.DriverNames : ReadDriverNames(DriverWorkingCopy);
    return s.Wanted() && AddWorkingDriverNodes(names, DriverWorkingCopy, s);
  });
}

void ShowDefaultAIFileTree(MainWindowState& w, int16_t tree, int16_t caption) {
  const defaults::TreeViewModel model = defaults::BuildDefaultAIFileTree();
  LoadTree(w, tree, caption, model.caption.text, [&](NodeSink& s) {
    AddModelNodes(model, s);
    return true;
  });
}

void ShowDefaultDriverFileTree(MainWindowState& w, int16_t tree, int16_t caption) {
  const defaults::TreeViewModel model = defaults::BuildDefaultDriverFileTree();
  LoadTree(w, tree, caption, model.caption.text, [&](NodeSink& s) {
    AddModelNodes(model, s);
    return true;
  });
}

void LoadTrackFileTree(MainWindowState& w, int16_t index) {
  QByteArray bytes;
  QString name;
  bool read = false;
  SetScreenPointer(ScreenPointer::Hourglass);
  // Nothing on screen changes until the file has been read.
  RunReporting(ErrorBoxForm::Information, [&] {
    const QString path = ChosenTrackFile(w, index);
    bytes = platform::ini::ReadFile(path);
    name = w.cbo(index)->currentText().toUpper();
    read = index == 4 || index == 5;
  });
  if (read) {
    LoadTree(w, int16_t(index - 4), index, QLatin1Char(' ') + name, [&](NodeSink& s) {
      AddTrackFileNodes(bytes, s);
      return true;
    });
  }
  SetScreenPointer(ScreenPointer::Default);
}

void SetViewerOneTree(MainWindowState& w) {
  SetScreenPointer(ScreenPointer::Hourglass);
  RunReporting(ErrorBoxForm::Plain, [&] {
    w.cbo(5)->setVisible(false);
    PlaceAt(w.cbo(4), kPageWidth - twips::Rect(w.cbo(4)).width(), twips::Rect(w.cbo(4)).width());
    w.cbo(7)->setVisible(false);
    w.txt(5)->setVisible(false);
    SetPanelFont(w.txt(4), true);
    PlaceAt(w.txt(4), 0, kPageWidth);
    w.trv(1)->setVisible(false);
    SetPanelFont(w.trv(0), true);
    PlaceAt(w.trv(0), 0, kPageWidth);
    w.chk(15)->setChecked(false);  // a set tick takes panel 0 back to its tree first
    w.chk(15)->setVisible(true);
    PlaceOptions(w, false);
  });
  SetScreenPointer(ScreenPointer::Default);
}

void SetViewerTwoTrees(MainWindowState& w) {
  SetScreenPointer(ScreenPointer::Hourglass);
  RunReporting(ErrorBoxForm::Plain, [&] {
    SetPanelFont(w.trv(0), false);
    PlaceAt(w.trv(0), 0, kHalfWidth);
    w.trv(1)->setVisible(true);
    SetPanelFont(w.txt(4), false);
    PlaceAt(w.txt(4), 0, kHalfWidth);
    w.txt(5)->setVisible(true);
    w.chk(15)->setChecked(false);
    w.chk(15)->setVisible(false);
    PlaceOptions(w, InTrackMode(w.cbo(4)));
    const int width = twips::Rect(w.cbo(4)).width();
    PlaceAt(w.cbo(4), kTwoTreeListEdge - width, width);
    w.cbo(5)->setVisible(true);
    w.cbo(7)->setVisible(true);
  });
  SetScreenPointer(ScreenPointer::Default);
}

void ShowViewerText(MainWindowState& w) {
  SetScreenPointer(ScreenPointer::Hourglass);
  RunReporting(ErrorBoxForm::Plain, [&] {
    const QString kind = w.cbo(6)->currentText();
    if (!PreparePanel(w, 0, kind)) return;
    if (kind == kTracks) return ShowTrackFileText(w);
    const bool ai = kind == kAI;
    const QString source = w.cbo(4)->currentText();
    if (source == kCurrent) {
      LoadFileText(w, ai ? AIWorkingCopy : DriverWorkingCopy);
    } else if (source == kDefault) {
      ai ? ShowDefaultAIFileText(w) : ShowDefaultDriverFileText(w);
    } else if (source == kGame) {
      ai ? ShowGameAIFileText(w) : ShowGameDriverFileText(w);
    } else if (source == kStandard) {
      const QString copy = StandardCopy(w, ai);
      if (copy.isEmpty()) return BackToCurrent(w, 4);
      LoadFileText(w, copy);
    }
  });
  SetScreenPointer(ScreenPointer::Default);
}

void LoadFileText(MainWindowState& w, const QString& path) { LoadFileTextAs(w, path, path); }

void ShowGameAIFileText(MainWindowState& w) {
  ShowGameCopy(true, [&](const QString& copy, const QString& shown) { LoadFileTextAs(w, copy, shown); });
}

void ShowGameDriverFileText(MainWindowState& w) {
  ShowGameCopy(false, [&](const QString& copy, const QString& shown) { LoadFileTextAs(w, copy, shown); });
}

void ShowDefaultAIFileText(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Plain, [&] {
    SetLook(w.txt(4), defaults::LoadingCaption());
    const defaults::TextViewModel model = defaults::BuildDefaultAIFileText();
    PutText(w, LinesOf(model.text));
    SetLook(w.txt(4), model.caption);
  });
  SetScreenPointer(ScreenPointer::Default);
}

void ShowDefaultDriverFileText(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Plain, [&] {
    SetLook(w.txt(4), defaults::LoadingCaption());
    defaults::ViewerTextPanel panel;
    defaults::ShowDefaultDriverFileText(panel);
    PutText(w, LinesOf(panel.text));
    SetLook(w.txt(4), panel.caption);
  });
  SetScreenPointer(ScreenPointer::Default);
}

void ShowTrackFileText(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Plain, [&] {
    const QString path = ChosenTrackFile(w, 4);
    platform::eventyield::YieldToEventLoop();
    LoadFileText(w, path);
    platform::eventyield::YieldToEventLoop();
  });
}

void ReloadViewer(MainWindowState& w) {
  ShowViewerTrees(w, 0, 4);
  ShowViewerTrees(w, 1, 5);
  if (TextViewShown(w)) ShowViewerText(w);
}

void ShowWaitingTrees(MainWindowState& w) {
  for (int16_t tree : {0, 1})
    if (w.trv(tree)->property(kWaiting).toBool()) ShowViewerTrees(w, tree, int16_t(tree == 0 ? 4 : 5));
}

}  // namespace tavrin::viewer
