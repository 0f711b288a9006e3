#pragma once
// The program's help: our own pages (resources/help/, compiled in, so the
// help cannot go missing) in one modeless window "Tavrin Help" with Back,
// Forward and Contents, shown by the same pane as web pages.
#include <QToolButton>
#include <QWidget>

#include "web/webpane.h"

namespace tavrin::web {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  void ShowContents();
  WebPane* browser() const { return browser_; }
  QToolButton* backButton() const { return back_; }
  QToolButton* forwardButton() const { return forward_; }
  QToolButton* contentsButton() const { return contents_; }

 protected:
  // Escape closes the window, as it closes the dialogs.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  WebPane* browser_;
  QToolButton* back_;
  QToolButton* forward_;
  QToolButton* contents_;
};

// Opens the help window at its contents, raised, and returns at once. The
// window is made on the first call and lives for the rest of the run.
void ShowHelpFile();
// The help window, or nullptr before the first ShowHelpFile.
HelpWindow* CurrentHelpWindow();

}  // namespace tavrin::web
