#pragma once
// WebPane: the program's own small browser view. It shows web pages (HTML and
// plain text, their pictures fetched after the text) and the bundled help
// pages, follows links inside itself and keeps a history for Back and Forward. It runs no
// scripts, opens and runs nothing it downloads, and never asks a question:
// whatever cannot be shown becomes a local page that names the address and
// the reason.
#include <QByteArray>
#include <QHash>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

#include "app/workerprocess.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"
class QHostInfo;
class QNetworkAccessManager;

namespace tavrin::web {

// The scheme and folder of the bundled help pages (resources/help/).
inline const QString kHelpContentsAddress = QStringLiteral("qrc:/help/contents.html");

// Whether a text is a web address the program may open: http or https with a host.
bool IsWebAddress(const QString& address);

// Which hosts a pane may contact; an empty function allows all (the program's
// own panes). The tests allow only their own responder on 127.0.0.1, or none.
using HostFilter = std::function<bool(const QString& host)>;

class WebPane : public QTextBrowser {
  Q_OBJECT
 public:
  explicit WebPane(QWidget* parent = nullptr);
  ~WebPane() override;

  // Goes to an address and records it in the history. In an http or https
  // address "\" reads as "/"; other addresses are taken unchanged.
  void Navigate(const QString& address);
  // The page before or after in the history; nothing when there is none.
  void Back();
  void Forward();
  bool CanGoBack() const { return position_ > 0; }
  bool CanGoForward() const { return position_ + 1 < history_.size(); }

  // The address of the page shown (as asked for, after the "\" rule).
  QString address() const { return address_; }
  // The addresses visited, oldest first, and the one shown.
  const QStringList& history() const { return history_; }
  // True while the local page is shown; failure() then says why.
  bool showingLocalPage() const { return localPage_; }
  QString failure() const { return failure_; }
  bool loading() const { return reply_ != nullptr || lookingUp_ || pageWork_; }
  // A worker is at work on the page or on one of its pictures.
  bool working() const;
  // The processes at work on the page and on its pictures (none: 0), so
  // that one can be seen to end with its page.
  QList<qint64> workerProcesses() const;
  int picturesPending() const { return static_cast<int>(pictureReplies_.size()); }

  // Redirects followed for one page or one picture; past them, or back to an
  // address already fetched, it is not followed.
  static constexpr int kMaxRedirects = 5;

  // Picture workers at once, each decoding the page's pictures one after
  // another (the first is the page's own worker, kept after its answer); the
  // second starts once a picture has waited this long.
  static constexpr int kPictureWorkers = 2;
  static constexpr int kSecondSeriesMs = 50;
  // Decoded pictures are put into the page shown at most once in this time
  // while more are coming, and the page is laid out for its pictures at most
  // this many times (the last once every picture is in).
  static constexpr int kGatherMs = 500;
  static constexpr int kPictureLayouts = 5;

  void setHostFilter(HostFilter allowed) { hostFilter_ = std::move(allowed); }
  // A pane for the bundled pages only: it goes nowhere else (the help window).
  void setBundledOnly(bool only) { bundledOnly_ = only; }

  // Limits of one page and one picture: the whole fetch, and the bytes.
  void setTimeLimit(int ms) { timeLimit_ = ms; }
  int timeLimit() const { return timeLimit_; }
  void setSizeLimit(qint64 bytes) { sizeLimit_ = bytes; }
  // The limits of the worker that parses, builds and lays out each page.
  void setWorkerLimits(const WorkerLimits& limits) { workerLimits_ = limits; }
  // The limits of each picture job.
  void setPictureLimits(const WorkerLimits& limits) { pictureLimits_ = limits; }

  // How many times the text layout has laid out a page of this pane, whole
  // or the part that arrived pictures went into: counted from the layout
  // itself, so a layout done twice shows.
  int layoutCount() const { return layouts_; }
  // How many documents this pane has shown: its own pages and the worker's answers.
  int documentsShown() const { return documents_; }

  // Shows a fetched body by its content type, as a fetch that has arrived
  // does (the fuzz target feeds pages through it without a server).
  void ShowContent(const QByteArray& body, const QString& contentType, const QUrl& url);

 signals:
  // A page or the local page is on screen (its pictures may still come).
  void pageShown();
  // Every picture of the page shown has arrived or failed, and those that
  // arrived are shown.
  void picturesDone();
  // The history or the place in it changed: Back and Forward may have changed.
  void historyChanged();

 private:
  void Go(const QString& address);
  void StartFetch(const QUrl& url);
  void OnLookedUp(const QHostInfo& info, const QUrl& url);
  void Fetch(const QUrl& url);
  std::shared_ptr<QByteArray> ReadBounded(QNetworkReply* reply, const std::function<void()>& over);
  void OnPageFinished();
  QString TimeLimitFailure() const;
  void OnPictureFinished(QNetworkReply* reply, const QUrl& key, const QList<QUrl>& chain, QByteArray body);
  void ShowBuilt(const QUrl& url, const std::function<void(PageDocument*)>& build);
  void Install(PageDocument* page);
  void SettleViewport();
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void RunJob();
  void OnWorkDone(bool ok, const QByteArray& answer);
  void StartPictureJobs();
  void OnPictureDecoded(WorkerRun* run, bool ok, const QByteArray& answer);
  // The runs that decode the page's pictures: the page's own once it is shown, then the others.
  QList<WorkerRun*> PictureRuns() const;
  void GatherPictures();
  void PutPicturesIn();
  void ShowMarkup(const QString& html, const QUrl& url);
  // The pane's own pages, built without the parser.
  void ShowOwn(const QList<OwnParagraph>& page);
  void ShowBundled(const QUrl& url);
  void ShowLocalPage(const QString& reason);
  void CancelFetches();
  void OnAnchor(const QUrl& link);
  void FetchPicture(const QUrl& url);
  void FetchPicture(const QUrl& key, const QList<QUrl>& chain, const QUrl& from);
  void FetchPagePictures();
  bool HostAllowed(const QString& host) const { return !hostFilter_ || hostFilter_(host); }
  QString RefusedRedirect(const QList<QUrl>& chain, const QUrl& to) const;

  QNetworkAccessManager* network_;
  QPointer<QNetworkReply> reply_;
  bool lookingUp_ = false;  // the page's host is being looked up ahead of its fetch
  int lookup_ = -1;
  QTimer pageTimer_;
  bool timedOut_ = false;
  bool tooLarge_ = false;
  // What the network layer holds of a reply at a time: it reads no more until the pane has.
  static constexpr qint64 kReadChunk = 64 * 1024;
  std::shared_ptr<QByteArray> body_;  // of the page under way
  QList<QUrl> chain_;                 // its addresses so far: the one asked for, then each redirect's
  QHash<QNetworkReply*, QUrl> pictureReplies_;
  QPointer<PageDocument> page_;  // the document shown, holding its pictures
  QList<QUrl> pagePictures_;     // the pictures it names
  QSet<QUrl> picturesAsked_;
  WorkerRun* worker_;
  WorkerLimits workerLimits_ = DefaultWorkerLimits();
  PageJob job_;                // the page the worker builds
  bool pageWork_ = false;      // the worker builds the page's first showing
  int refusalRounds_ = 0;      // runs again without pictures of hosts the filter refuses
  // Pictures arrived and waiting for a picture job, their bytes together,
  // and the job each worker runs; a picture's bytes go once, to its job.
  QList<std::pair<QUrl, QByteArray>> pictureQueue_;
  qint64 queuedBytes_ = 0;
  QList<WorkerRun*> pictureWorkers_;  // besides the page's own
  // The picture each worker decodes, and the width and pixel ratio it is scaled to.
  struct PictureJob {
    QUrl url;
    int width = kPaneWidth;
    qreal scale = 1;
  };
  QHash<WorkerRun*, PictureJob> pictureJobs_;
  WorkerLimits pictureLimits_ = DefaultWorkerLimits();
  QTimer secondSeries_;               // a picture has waited this long for the first worker
  bool picturesWaitedLong_ = false;
  qint64 pictureRoom_ = kMaxPictureBytes;  // what the page's pictures may still hold, scaled
  QSet<QUrl> picturesIn_;                  // set into the page, not yet laid out
  QTimer gatherTimer_;                     // puts them in at most this often while more come
  int pictureLayouts_ = 0;                 // the page's layouts for its pictures
  bool picturesSettled_ = false;           // picturesDone said for the page
  int layouts_ = 0;
  int documents_ = 0;
  QString address_;
  QUrl pageUrl_;      // where the page shown came from: links and pictures resolve against it
  QString download_;  // the type of a download that was stopped
  QStringList history_;
  int position_ = -1;
  bool localPage_ = false;
  QString failure_;
  int timeLimit_ = 20000;
  qint64 sizeLimit_ = 8 * 1024 * 1024;
  HostFilter hostFilter_;
  bool bundledOnly_ = false;
};

}  // namespace tavrin::web
