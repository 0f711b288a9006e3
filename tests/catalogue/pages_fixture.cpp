/*
 * Builds the parameter pages for a test on bare widgets and renders the AI file that goes with
 * them. SetUp fills the control arrays before constructing the catalogue over them, then points
 * AIWorkingCopy at a file of its own and writes it with defaults. A test may call WriteWorkingCopy
 * again with changes, and TakeShown hands over the dialog texts gathered since the last call.
 */
#include "pages_fixture.h"

#include "app/globals.h"
#include "catalogue/catalogueview.h"
#include "defaults/defaultaifile.h"
#include "platform/ini.h"

namespace tavrin::catalogue {

void PagesTest::SetUp() {
  TempFolderTest::SetUp();
  host = std::make_unique<QWidget>();
  for (int f : PageFrames()) frames[f] = new QWidget(host.get());
  BuildCataloguePages([this](int i) { return frames.count(i) ? frames.at(i) : nullptr; }, hsc, lbl, chk, cmd);
  catalogue = std::make_unique<Catalogue>(hsc, lbl, chk, cmd, groupLoading);
  catalogue->ConnectDirect(host.get());
  AIWorkingCopy = Path(QStringLiteral("orvo_ai.vesk"));
  WriteWorkingCopy();
}

void PagesTest::TearDown() {
  // The catalogue goes before the host it was connected to; deleting the host also deletes the
  // frames it parents.
  catalogue.reset();
  host.reset();
  TempFolderTest::TearDown();
}

void PagesTest::WriteWorkingCopy(const std::vector<KeyValue>& changes) {
  QByteArray bytes;
  QByteArray section;
  for (QByteArray line : defaults::RenderAIFile(defaults::HeaderForm::Compact, {})) {
    // For "[magic]" the bracket closes at index 6, so mid(1, 5) gives "magic".
    if (line.startsWith('[')) section = line.mid(1, line.indexOf(']') - 1).trimmed();
    const int eq = line.indexOf('=');
    if (!line.startsWith(';') && eq > 0) {
      const QByteArray key = line.left(eq).trimmed();
      bool drop = false;
      for (const KeyValue& c : changes)
        if (section == c.section.c_str() && key == c.key.c_str()) {
          if (c.value.empty())
            drop = true;
          else
            line = key + " = " + QByteArray(c.value.c_str()) + " ; changed";
        }
      if (drop) continue;
    }
    bytes += line + "\r\n";
  }
  testsupport::WriteBytes(AIWorkingCopy, bytes);
  // The file has just been rewritten under the same path, so values cached from the earlier text
  // would be stale.
  platform::ini::ClearCache();
}

QStringList PagesTest::TakeShown() {
  QStringList texts = dialogs_->Texts();
  dialogs_->Clear();
  return texts;
}

}  // namespace tavrin::catalogue
