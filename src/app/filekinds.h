#pragma once
// Which of the edited files a call concerns: the global AI file, the driver
// file, or a track file. Calls that act on several take a FileSet instead of
// a row of bare booleans.
#include <cstdint>

namespace tavrin {

enum class FileKind : uint8_t { AI, Driver, Track };

class FileSet {
 public:
  constexpr FileSet() = default;
  constexpr FileSet(FileKind k) : bits_(Bit(k)) {}  // NOLINT: a kind is a set of one
  static constexpr FileSet All() { return FileSet(FileKind::AI) | FileKind::Driver | FileKind::Track; }

  constexpr bool Has(FileKind k) const { return (bits_ & Bit(k)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr FileSet operator|(FileSet o) const { return FileSet(uint8_t(bits_ | o.bits_)); }
  constexpr bool operator==(const FileSet&) const = default;

 private:
  constexpr explicit FileSet(uint8_t bits) : bits_(bits) {}
  static constexpr uint8_t Bit(FileKind k) { return uint8_t(1u << unsigned(k)); }
  uint8_t bits_ = 0;
};

constexpr FileSet operator|(FileKind a, FileKind b) { return FileSet(a) | b; }

// Whether leaving the files ends with the assistant's farewell.
enum class Farewell : bool { No = false, Yes = true };

}  // namespace tavrin
