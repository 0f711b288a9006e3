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

// Told of every lookup of an array that has one, so that a window can make a
// page when one of its controls is first needed rather than at start.
class LookupHook {
 public:
  virtual ~LookupHook() = default;
  // Makes the page that holds array(index), if it is not made yet.
  virtual void Need(const QString& array, int index) = 0;
  // Makes every page not made yet.
  virtual void NeedAll() = 0;
};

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
    if (hook_) hook_->Need(name_, index);
    return FindMade(index);
  }
  bool Contains(int index) const { return Find(index) != nullptr; }
  // The element at index if it is made already, or nullptr: makes nothing,
  // for work on another subsystem's control that its page redoes when made.
  T* FindMade(int index) const {
    auto it = items_.find(index);
    return it == items_.end() ? nullptr : it->second.data();
  }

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

  // Live indexes in ascending order, every page made.
  std::vector<int> Indexes() const {
    if (hook_) hook_->NeedAll();
    return MadeIndexes();
  }
  // Live indexes of the controls made so far.
  std::vector<int> MadeIndexes() const {
    std::vector<int> out;
    for (const auto& [i, p] : items_)
      if (p) out.push_back(i);
    return out;
  }
  int Count() const { return static_cast<int>(Indexes().size()); }

  // One handler for the whole array (the controls made so far): handler(index, signal arguments...).
  template <class Signal, class Handler>
  void Connect(Signal signal, QObject* context, Handler handler) const {
    for (const auto& [i, p] : items_)
      if (p) ConnectOne(i, p.data(), signal, context, handler);
  }

  // Calls f(index, control) once for each control made so far that does not
  // carry `mark` yet, and marks it: a wiring run again after a page was made
  // reaches only that page's controls.
  template <class F>
  void ForEachUnmarked(const char* mark, F f) const {
    for (const auto& [i, p] : items_) {
      if (!p || p->property(mark).toBool()) continue;
      p->setProperty(mark, true);
      f(i, p.data());
    }
  }

  template <class Signal, class Handler>
  static void ConnectOne(int index, T* control, Signal signal, QObject* context, Handler handler) {
    QObject::connect(control, signal, context,
                     [index, handler](auto&&... args) { handler(index, std::forward<decltype(args)>(args)...); });
  }

  // The window's page maker, told of every lookup (none: the array holds what it holds).
  void SetHook(LookupHook* hook) { hook_ = hook; }

  static constexpr const char* kIndexProperty = "tavrinIndex";

 private:
  QString name_;
  std::map<int, QPointer<T>> items_;
  LookupHook* hook_ = nullptr;
};

}  // namespace tavrin
