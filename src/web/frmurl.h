#pragma once
// The website address dialog: the address Tavrin holds for the maker's
// website, to correct it. One instance per run: its buttons only hide it, so
// an edit survives until the next showing; its close box unloads it.
#include <QLabel>
#include <QLineEdit>

#include "app/mainwindowstate.h"
#include "app/skinneddialog.h"

namespace tavrin::web {

class frmURL : public SkinnedDialog {
  Q_OBJECT
 public:
  explicit frmURL(QWidget* parent = nullptr);

  static constexpr int kDesignWidth = 6000;
  static constexpr int kDesignHeight = 2760;

  // Background, buttons, icon, and the address box := WebsiteURL.
  void Form_Load();
  // 0 accepts the address, 1 cancels; either hides the dialog.
  void img_Click(int index);
  // Closed with the close box: the next opening loads it afresh.
  bool unloaded() const { return unloaded_; }

  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<QLineEdit> txt{QStringLiteral("txt")};
  ControlArray<PictureControl> img{QStringLiteral("img")};

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool unloaded_ = false;
};

// Shows the dialog modally, loading it first when it is not loaded.
void ShowURLForm(MainWindowState& w);
// The dialog's accept: a trimmed http or https address becomes WebsiteURL and
// the setting VeskURL; a blank or any other text gets a message and changes nothing.
void AcceptWebsiteURL(frmURL& form);
// The dialog of this run, or nullptr when it is not loaded.
frmURL* CurrentURLForm();

inline const QString kURLCaption = QStringLiteral(" Vesk Internet Address (url)");
inline const QString kNotAWebAddress =
    QStringLiteral("Please enter a web address that starts with http:// or https://, such as https://www.example.com");

}  // namespace tavrin::web
