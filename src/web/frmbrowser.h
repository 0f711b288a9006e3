#pragma once
// The browser window: a separate window holding one WebPane that fills it.
// Every OpenBrowser call makes a new one; each lives until the user closes it.
#include <QString>
#include <QWidget>

#include "web/webpane.h"

namespace tavrin::web {

class WebPane;

class frmBrowser : public QWidget {
  Q_OBJECT
 public:
  explicit frmBrowser(QWidget* parent = nullptr);

  // Stored with the window; nothing consults it.
  void Toolbar(bool on) { toolbar_ = on; }
  bool toolbar() const { return toolbar_; }
  // The address the window opens at load.
  void URL(const QString& url) { url_ = url; }
  const QString& url() const { return url_; }

  // Icon, caption, and the pane goes to URL.
  void Load();
  WebPane* web() const { return web_; }

  static QString Caption();

 protected:
  // Escape closes the window, as it closes the dialogs.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  WebPane* web_;
  QString url_;
  bool toolbar_ = false;
};

// Opens a new browser window on url, maximised or with its frame over the
// outer window rectangle left, top, width, height (twips): the rectangle of
// the window it is opened from, moved and shrunk as little as keeps the frame
// wholly on that rectangle's screen.
// Positions are whole numbers of any size: a main window on a second screen
// still opens its browser windows.
// Its pane contacts only the hosts allowed (every host when the filter is empty).
frmBrowser* OpenBrowser(const QString& url, qint64 left, qint64 top, qint64 width, qint64 height, bool maximise,
                        const HostFilter& allowed = {});

}  // namespace tavrin::web
