// Fuzzes the page worker's entry point (web/pagework.h) and the window's
// replay of its answer, in one process with no deadline.
//
// The input's first byte picks the job: an HTML page, plain text, a picture
// (shown as the page, and in the picture job a page's pictures get), or the
// rest taken as a worker's answer as it is; another bit sets a layout bound.
// Checked: the attribute bound's pass on the page (`CheckAttributeBound`); the worker
// answers every request; the window takes every answer the worker makes, and the document
// it replays stays within the builder's budget; an answer of any other bytes
// is taken or refused as a whole, never half-shown, and what it takes is laid
// out, as the pane lays it out, within the page's height.
#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cstdint>

#include "fuzzcheck.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"
#include "web/tagattributes.h"

using namespace tavrin::web;

namespace {

void CheckBounded(const QTextDocument& document) {
  FUZZ_CHECK(document.blockCount() <= kMaxDocumentBlocks + kMaxTableCells + 64);
  FUZZ_CHECK(document.characterCount() <= kMaxDocumentCharacters + kMaxDocumentBlocks + kMaxTableCells + 4096);
}

// Laid out at the pane's width, as the pane lays out what it shows (by the
// height alone: no clock here).
void CheckLaidOut(QTextDocument& document) {
  LayOutWithinBounds(&document, kPaneWidth, 0);
  FUZZ_CHECK(document.documentLayout()->documentSize().height() <= kMaxPageHeight + kMaxPictureHeight);
}

// The attribute bound (small here, so that it bites): a pass that drops
// shortens the markup, one that does not hands it back uncopied, a second
// pass finds nothing more to drop, and the parser, reading what is kept,
// meets no element of more attributes than the bound.
void CheckAttributeBound(const QByteArray& markup) {
  const QByteArray kept = DropAttributesPast(markup, 2);
  FUZZ_CHECK(kept.constData() == markup.constData() || kept.size() < markup.size());
  FUZZ_CHECK(DropAttributesPast(kept, 2).constData() == kept.constData());
  FUZZ_CHECK(MostParsedAttributes(kept) <= 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::EnsureApplication();
  const int mode = data[0] & 3;
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size) - 1);
  PageDocument document;
  if (mode == 3) {
    const PageAnswer answer = ReadPageAnswer(rest, &document);
    if (answer.status == PageAnswer::Shown) {
      CheckBounded(document);
      CheckLaidOut(document);
    }
    return 0;
  }
  if (mode == 0) CheckAttributeBound(rest);
  PageJob job;
  job.kind = mode == 0 ? PageJob::Html : mode == 1 ? PageJob::Text : PageJob::Picture;
  job.body = rest;
  job.url = QUrl(QStringLiteral("http://fuzz.example/dir/page"));
  job.width = 200 + (data[0] >> 2) * 8;
  job.scale = (data[0] & 0x80) ? 2 : 1;
  // A layout bound of one millisecond cuts most pages: the cut is fuzzed too.
  job.layoutMs = (data[0] & 0x40) ? 1 : 0;
  if (mode == 2) {
    const int width = std::min(job.width, kPaneWidth);
    const QImage picture =
        ReadPictureAnswer(RunWorkerJob(WritePictureJob(rest, job.scale, width)), kMaxPictureBytes, width, job.scale);
    FUZZ_CHECK(picture.isNull() || (picture.deviceIndependentSize().width() <= width + 1 &&
                                    picture.deviceIndependentSize().height() <= kMaxPictureHeight + 1));
  }
  const QByteArray answer = RunPageJob(WritePageJob(job));
  FUZZ_CHECK(!answer.isEmpty());
  const PageAnswer read = ReadPageAnswer(answer, &document, PictureWidth(job.width, document), job.scale);
  FUZZ_CHECK(read.status != PageAnswer::Broken);
  if (read.status == PageAnswer::Shown) CheckBounded(document);
  FUZZ_CHECK(read.built.pictures.size() <= kMaxPictures);
  return 0;
}
