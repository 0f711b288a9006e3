#pragma once
// A control array: widgets reached by their design index, as in lbl(658) or
// hsc(317). Indexes are sparse and keep their numbers; one handler per array
// and event receives the index of the control that raised it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "platform/vb.h"

namespace tavrin {

// The run-time error for an index the array does not hold.
platform::vb::Error NoSuchElement(const QString& array, int index);

template <class T>
class ControlArray {
 public:
  explicit ControlArray(QString name = {}) : name_(std::move(name)) {}
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  const QString& name() const { return name_; }

  // The element at index; a missing (or destroyed) one raises run-time error 340.
  T* operator()(int index) const {
    T* w = Find(index);
    if (!w) throw NoSuchElement(name_, index);
    return w;
  }
  // The element at index, or nullptr.
  T* Find(int index) const {
    auto it = items_.find(index);
    return it == items_.end() ? nullptr : it->second.data();
  }
  bool Contains(int index) const { return Find(index) != nullptr; }

  void Set(int index, T* w) {
    items_[index] = w;
    if (w) w->setProperty(kIndexProperty, index);
  }
  void Remove(int index) { items_.erase(index); }

  // The index a control of this array was filed under, or -1.
  int IndexOf(const QObject* w) const {
    for (const auto& [i, p] : items_)
      if (p.data() == w) return i;
    return -1;
  }

  // Live indexes in ascending order.
  std::vector<int> Indexes() const {
    std::vector<int> out;
    for (const auto& [i, p] : items_)
      if (p) out.push_back(i);
    return out;
  }
  int Count() const { return static_cast<int>(Indexes().size()); }

  // One handler for the whole array: handler(index, signal arguments...).
  template <class Signal, class Handler>
  void Connect(Signal signal, QObject* context, Handler handler) const {
    for (const auto& [i, p] : items_) {
      if (!p) continue;
      const int index = i;
      QObject::connect(p.data(), signal, context,
                       [index, handler](auto&&... args) { handler(index, std::forward<decltype(args)>(args)...); });
    }
  }

  static constexpr const char* kIndexProperty = "tavrinIndex";

 private:
  QString name_;
  std::map<int, QPointer<T>> items_;
};

}  // namespace tavrin
