#include "app/lazypages.h"

#include <QEvent>
#include <QSet>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "app/controls.h"
#include "app/windowdesign.h"
#include "platform/eventyield.h"

namespace tavrin {

// Makes its page when a host frame is first shown (its tab came to the front).
// A host that shows with its window while the cover stands makes nothing: the
// user sees only the cover, and the page is made when the cover goes.
class LazyPages::ShowWatch : public QObject {
 public:
  ShowWatch(LazyPages& pages, size_t page, QObject* parent) : QObject(parent), pages_(pages), page_(page) {}
  bool eventFilter(QObject* host, QEvent* e) override {
    if (e->type() == QEvent::Show && pages_.watching_ && !pages_.pages_[page_].made &&
        !(pages_.Covered() && ShowsWithItsWindow(static_cast<QWidget*>(host))))
      pages_.MakeShown(page_);
    return false;
  }

 private:
  // The window's own show shows its children before the window reaches the screen.
  static bool ShowsWithItsWindow(const QWidget* host) {
    const QWindow* window = host->window()->windowHandle();
    return !window || !window->isVisible();
  }

  LazyPages& pages_;
  size_t page_;
};

// Keeps what the cover stands over out of the focus chain while it stands,
// so that the keyboard (Tab, Space) reaches no control nobody sees; the
// controls keep their visibility, which the pages' code reads as theirs. Once
// it is put away (not when it only goes with its window) they take the focus
// again and the pages then shown are made.
class LazyPages::CoverWatch : public QObject {
 public:
  CoverWatch(LazyPages& pages, QWidget* cover) : QObject(cover), pages_(pages), cover_(cover) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ShowToParent) {
      Unfocus();
    } else if (e->type() == QEvent::HideToParent && cover_->isHidden()) {
      Refocus();
      if (pages_.watching_) pages_.MakeVisible();
      // The page now in front takes the focus at its first control, where it shows: the cover's controls
      // that had it are gone.
      if (QWidget* parent = cover_->parentWidget(); parent && parent->isVisible()) FocusFirstControl(parent);
    }
    return false;
  }

  // The controls of the cover's siblings below it that lie inside it; a
  // control among them that had the focus gives it to the cover's first.
  void Unfocus() {
    QWidget* parent = cover_->parentWidget();
    if (!parent) return;
    bool focusLost = false;
    for (QObject* o : parent->children()) {
      if (o == cover_) break;  // children stand in stacking order: the rest are above it
      auto* sibling = qobject_cast<QWidget*>(o);
      if (!sibling || sibling->isWindow() || !cover_->geometry().contains(sibling->geometry())) continue;
      QList<QWidget*> controls = sibling->findChildren<QWidget*>();
      controls.prepend(sibling);
      for (QWidget* c : controls) {
        if (c->focusPolicy() == Qt::NoFocus || c->isWindow()) continue;
        unfocused_.append({c, c->focusPolicy()});
        focusLost = focusLost || c->hasFocus() || c->window()->focusWidget() == c;
        c->setFocusPolicy(Qt::NoFocus);
      }
    }
    if (!focusLost) return;
    for (QWidget* c = cover_->nextInFocusChain(); c && c != cover_; c = c->nextInFocusChain())
      if (cover_->isAncestorOf(c) && (c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && !c->isHidden()) {
        c->setFocus(Qt::TabFocusReason);
        return;
      }
    if (QWidget* focus = cover_->window()->focusWidget()) focus->clearFocus();
  }

  void Refocus() {
    const auto unfocused = std::exchange(unfocused_, {});
    for (const auto& [c, policy] : unfocused)
      if (c) c->setFocusPolicy(policy);
  }

 private:
  LazyPages& pages_;
  QWidget* cover_;
  QList<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> unfocused_;
};

LazyPages::~LazyPages() {
  for (const QPointer<QObject>& watch : watches_) delete watch.data();
}

void LazyPages::SetCover(QWidget* cover) {
  cover_ = cover;
  auto* watch = new CoverWatch(*this, cover);
  cover->installEventFilter(watch);
  coverWatch_ = watch;
  if (!cover->isHidden()) watch->Unfocus();
  watches_.emplace_back(watch);
}

void LazyPages::Add(const QString& name, const QString& design, const std::vector<std::pair<QString, int>>& extra,
                    std::function<void()> make, std::function<void()> show) {
  std::vector<std::pair<QString, int>> controls;
  // Only the rows' places: the whole design is parsed when the page is made.
  const std::vector<DesignPlace> places = ScanDesignPlaces(design);
  for (const DesignPlace& row : places)
    if (row.index != kNoIndex) controls.emplace_back(row.array, row.index);
  controls.insert(controls.end(), extra.begin(), extra.end());
  const QSet<std::pair<QString, int>> own(controls.begin(), controls.end());
  const QString fra = frames_.name();
  std::vector<int> hosts;
  for (const DesignPlace& row : places)
    if (row.container == fra && !row.hidden && !own.contains({fra, row.containerIndex}) &&
        std::find(hosts.begin(), hosts.end(), row.containerIndex) == hosts.end())
      hosts.push_back(row.containerIndex);
  Add(name, controls, hosts, std::move(make), std::move(show));
}

void LazyPages::Add(const QString& name, const std::vector<std::pair<QString, int>>& controls,
                    const std::vector<int>& hosts, std::function<void()> make, std::function<void()> show) {
  const int page = int(pages_.size());
  pages_.push_back({name, std::move(make), std::move(show), controls, {}, {}, false});
  ++pending_;
  for (const auto& [array, index] : controls) {
    QList<int>& owners = owner_[array][index];
    if (!owners.contains(page)) owners.append(page);
  }
  for (int index : hosts) {
    QGroupBox* host = frames_.Find(index);
    if (!host) throw DesignError(QStringLiteral("%1: host frame fra(%2) missing").arg(name).arg(index).toStdString());
    pages_.back().hosts.push_back(host);
    auto* watch = new ShowWatch(*this, size_t(page), host);
    host->installEventFilter(watch);
    watches_.emplace_back(watch);
  }
}

int LazyPages::Find(const QString& name) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].name == name) return int(i);
  return -1;
}

QStringList LazyPages::Names() const {
  QStringList out;
  for (const Page& p : pages_) out << p.name;
  return out;
}

const std::vector<std::pair<QString, int>>& LazyPages::Controls(const QString& name) const {
  static const std::vector<std::pair<QString, int>> none;
  const int i = Find(name);
  return i < 0 ? none : pages_[size_t(i)].controls;
}

bool LazyPages::Made(const QString& name) const {
  const int i = Find(name);
  return i >= 0 && pages_[size_t(i)].made;
}

void LazyPages::WhenMade(const QString& name, std::function<void()> step) {
  const int i = Find(name);
  if (i < 0 || pages_[size_t(i)].made)
    step();
  else
    pages_[size_t(i)].waiting.push_back(std::move(step));
}

void LazyPages::IfMade(const QString& name, const std::function<void()>& step) const {
  const int i = Find(name);
  if (i >= 0 && pages_[size_t(i)].made) step();
}

void LazyPages::WatchShows() {
  watching_ = true;
  MakeVisible();
}

void LazyPages::MakeVisible() {
  if (Covered()) return;
  for (size_t i = 0; i < pages_.size(); ++i) {
    const auto& hosts = pages_[i].hosts;
    if (!pages_[i].made && std::any_of(hosts.begin(), hosts.end(), [](QGroupBox* h) { return h->isVisible(); }))
      MakeShown(i);
  }
}

void LazyPages::Make(const QString& name) {
  const int i = Find(name);
  if (i >= 0) MakeShown(size_t(i));
}

void LazyPages::MakeAt(size_t i, const std::function<void()>& afterBuild) {
  if (pages_[i].made) return;
  // Marked first: the page's own lookups while it is made must not make it again.
  pages_[i].made = true;
  --pending_;
  madeOrder_.append(pages_[i].name);
  pages_[i].make();
  if (afterBuild) afterBuild();
  if (coverWatch_ && cover_ && !cover_->isHidden()) static_cast<CoverWatch*>(coverWatch_.data())->Unfocus();
  if (afterMake_) afterMake_(pages_[i].name);
  if (pages_[i].show) pages_[i].show();
  // A step may look up another page's control and so make that one: take the list first.
  std::vector<std::function<void()>> waiting = std::move(pages_[i].waiting);
  pages_[i].waiting.clear();
  for (auto& step : waiting) step();
}

// A control made on a frame that shows already counts as hidden by the
// program, and the caption fitting takes no room from hidden neighbours: the
// page is made while its shown hosts count as not shown, as at start, and the
// controls the design did not hide are shown afterwards as the frame's
// showing would have shown them. A lookup makes its page so too: a host may
// show under the cover. The page and its waiting steps are made inside the
// code that looked up or showed, which goes on at once: no event runs between.
void LazyPages::MakeShown(size_t i) {
  if (pages_[i].made) return;
  const platform::eventyield::Hold inPassing;
  QSet<QObject*> before;
  std::vector<QGroupBox*> shown;
  for (QGroupBox* host : pages_[i].hosts) {
    for (QObject* c : host->children()) before.insert(c);
    if (host->isVisible()) shown.push_back(host);
  }
  for (QGroupBox* host : shown) host->setAttribute(Qt::WA_WState_Visible, false);
  MakeAt(i, [&] {
    for (QGroupBox* host : shown) host->setAttribute(Qt::WA_WState_Visible, true);
    for (QGroupBox* host : shown)
      for (QObject* c : host->children())
        if (auto* w = qobject_cast<QWidget*>(c); w && !before.contains(c) && !w->isHidden()) w->show();
  });
}

void LazyPages::Need(const QString& array, int index) {
  if (pending_ == 0) return;
  const auto a = owner_.constFind(array);
  if (a == owner_.cend()) return;
  const auto p = a->constFind(index);
  if (p == a->cend()) return;
  for (int page : *p) MakeShown(size_t(page));
}

void LazyPages::NeedAll() {
  for (size_t i = 0; i < pages_.size() && pending_ > 0; ++i) MakeShown(i);
}

}  // namespace tavrin
