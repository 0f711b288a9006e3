#pragma once
// The main window's pages that are made when first needed rather than at
// start: when their tab first shows one of their host frames, or when code
// looks up one of their controls by index (then the page is made hidden, as
// it would have stood). What a page shows lives in its subsystem's state: a
// page is built, wired, then filled from that state by its show.
#include <QGroupBox>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "app/controlarray.h"

namespace tavrin {

class LazyPages : public LookupHook {
 public:
  // The window's frames: a page's host frames are found and watched there.
  explicit LazyPages(ControlArray<QGroupBox>& frames) : frames_(frames) {}
  // The watchers stand on frames and the cover, which the window destroys
  // after this list: they go with it, so no late show or hide reads it.
  ~LazyPages() override;
  LazyPages(const LazyPages&) = delete;
  LazyPages& operator=(const LazyPages&) = delete;

  // Runs after each page is made and before its waiting steps (the window
  // wires the new controls to its router there).
  void SetAfterMake(std::function<void(const QString& page)> afterMake) { afterMake_ = std::move(afterMake); }

  // A page built by `make` on first need and filled by `show` once its
  // controls are wired. Its controls are the indexed rows of the design file
  // `design` and the `extra` ones its code makes; its host frames are the
  // frames the design's shown rows stand on without making them (shared with
  // other pages, so looking one up makes nothing).
  void Add(const QString& name, const QString& design, const std::vector<std::pair<QString, int>>& extra,
           std::function<void()> make, std::function<void()> show = {});
  // A page that no design file describes: its controls and its host frames
  // (fra indexes) as they are.
  void Add(const QString& name, const std::vector<std::pair<QString, int>>& controls, const std::vector<int>& hosts,
           std::function<void()> make, std::function<void()> show = {});

  // Runs `step` on the page when it is made already; a page made later shows
  // the same from its subsystem's state. For a load that changes what a page
  // made before it shows.
  void IfMade(const QString& name, const std::function<void()>& step) const;

  // Runs `step` now when the page is made (or is no page of this list), else
  // right after the page is made.
  void WhenMade(const QString& name, std::function<void()> step);

  // A panel that stands over every page's frames while it shows (the main
  // menu): the pages whose hosts show under it when the load ends or with the
  // window's first show are made when it is put away.
  void SetCover(QWidget* cover);

  // From now on a host frame's show makes its page, and the pages whose host
  // shows already are made now. The window calls it once its load has put the
  // tabs where they start: the designed tabs it shows before are not the user's.
  void WatchShows();

  void Make(const QString& name);
  bool Made(const QString& name) const;
  // The pages of this list made so far, in the order they were made.
  const QStringList& MadePages() const { return madeOrder_; }
  // Every page of this list, in the order they were added, and the controls
  // each one's registration says it files when made.
  QStringList Names() const;
  const std::vector<std::pair<QString, int>>& Controls(const QString& name) const;

  void Need(const QString& array, int index) override;
  void NeedAll() override;

 private:
  struct Page {
    QString name;
    std::function<void()> make;
    std::function<void()> show;
    std::vector<std::pair<QString, int>> controls;
    std::vector<QGroupBox*> hosts;
    std::vector<std::function<void()>> waiting;
    bool made = false;
  };
  class ShowWatch;
  class CoverWatch;
  // The cover stands, or will when its window shows: the window's first show
  // may show a page's host before the cover itself.
  bool Covered() const { return cover_ && cover_->isVisibleTo(cover_->window()); }
  // Makes the pages a host of which shows.
  void MakeVisible();
  void MakeAt(size_t page, const std::function<void()>& afterBuild = {});
  void MakeShown(size_t page);
  int Find(const QString& name) const;

  ControlArray<QGroupBox>& frames_;
  std::vector<Page> pages_;
  QHash<QString, QHash<int, QList<int>>> owner_;  // array name -> index -> pages
  int pending_ = 0;
  bool watching_ = false;
  QPointer<QWidget> cover_;
  QPointer<QObject> coverWatch_;  // the CoverWatch
  QStringList madeOrder_;
  std::vector<QPointer<QObject>> watches_;
  std::function<void(const QString&)> afterMake_;
};

}  // namespace tavrin
