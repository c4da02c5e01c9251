#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessfall {

// One value of an enumeration with the name that stands for it in command lines, page options,
// scripts and records.
template <class Value>
struct Named {
    Value value;
    std::string_view name;
};

// The names of an enumeration's values, each written once: parsed, printed and listed from the
// same table, so that a new value is one more entry. Made by MakeNameTable:
//     inline constexpr auto kNames = MakeNameTable<Colour>({{Colour::Red, "red"}, ...});
template <class Value, std::size_t Count>
class NameTable {
  public:
    constexpr explicit NameTable(const std::array<Named<Value>, Count>& entries)
        : entries_(entries) {}

    // The value of exactly that name (case matters); none for any other text.
    constexpr std::optional<Value> Parse(std::string_view name) const {
        for (const Named<Value>& entry : entries_) {
            if (entry.name == name) {
                return entry.value;
            }
        }
        return std::nullopt;
    }

    // The value's name; empty for a value the table does not hold.
    constexpr std::string_view Name(Value value) const {
        for (const Named<Value>& entry : entries_) {
            if (entry.value == value) {
                return entry.name;
            }
        }
        return {};
    }

    // Every name in the table's order, for usage texts: "Tri1 or Hexa2", "a, b or c".
    std::string Alternatives() const {
        std::string out;
        for (std::size_t i = 0; i < Count; ++i) {
            if (i > 0) {
                out += i + 1 == Count ? " or " : ", ";
            }
            out += entries_[i].name;
        }
        return out;
    }

    constexpr const std::array<Named<Value>, Count>& Entries() const { return entries_; }

  private:
    std::array<Named<Value>, Count> entries_;
};

// The table of these entries; their count comes from the list.
template <class Value, std::size_t Count>
constexpr NameTable<Value, Count> MakeNameTable(const Named<Value> (&entries)[Count]) {
    std::array<Named<Value>, Count> all{};
    for (std::size_t i = 0; i < Count; ++i) {
        all[i] = entries[i];
    }
    return NameTable<Value, Count>(all);
}

}  // namespace tessfall
