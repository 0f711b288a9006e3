#pragma once
// What the targets over the car folder share: dialogs that show nothing, and
// the input read as a stream of bytes (zeros once it is used up).
#include <QByteArray>
#include <algorithm>
#include <cstdint>

#include "platform/dialogs.h"

namespace fuzz {

class SilentDialogs : public platform::dialogs::Seam {
 public:
  void MessageBox(const QString&, const QString&, platform::dialogs::Icon) override {}
  void SkinnedMessage(const QString&, std::optional<platform::dialogs::SizeTwips>) override {}
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest&) override { return false; }
  QString SelectFile(const QString&, const QString&, const QString&) override { return {}; }
};

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  QByteArray Take(int n) {
    const int k = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), size_ - at_));
    QByteArray out(reinterpret_cast<const char*>(data_ + at_), k);
    at_ += static_cast<size_t>(k);
    return out;
  }
  bool Done() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

}  // namespace fuzz
