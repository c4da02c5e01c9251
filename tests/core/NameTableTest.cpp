/*
 * Checks a name table in both directions, value to name and name to value, and the list of
 * alternatives it joins for a reader.
 */
#include "core/NameTable.h"

#include <gtest/gtest.h>

namespace tessfall {
namespace {

// Quince gets no entry in the table below, so the tests have a valid enumerator without a name.
enum class Fruit { Apple, Pear, Plum, Quince };

constexpr auto kFruits = MakeNameTable<Fruit>({
    {Fruit::Apple, "apple"},
    {Fruit::Pear, "pear"},
    {Fruit::Plum, "plum"},
});

TEST(NameTable, ParsesAndPrintsEachValueByItsName) {
    for (const Named<Fruit>& entry : kFruits.Entries()) {
        EXPECT_EQ(kFruits.Parse(entry.name), entry.value) << entry.name;
        EXPECT_EQ(kFruits.Name(entry.value), entry.name);
    }
    // This fails the build, not the run, if Parse stops being usable in constant expressions.
    static_assert(kFruits.Parse("pear") == Fruit::Pear, "parses at compile time too");
}

TEST(NameTable, TakesOnlyTheExactNames) {
    // Case, spaces, prefixes and longer words must all miss; "quince" misses because it has no
    // entry.
    for (const char* text : {"", "Apple", "apple ", " apple", "appl", "apples", "quince"}) {
        EXPECT_EQ(kFruits.Parse(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(NameTable, NamesAValueOutsideTheTableWithNothing) {
    EXPECT_EQ(kFruits.Name(Fruit::Quince), "");
}

TEST(NameTable, ListsTheNamesInOrderWithOrBeforeTheLast) {
    EXPECT_EQ(kFruits.Alternatives(), "apple, pear or plum");
    EXPECT_EQ(MakeNameTable<Fruit>({{Fruit::Apple, "apple"}, {Fruit::Pear, "pear"}}).Alternatives(),
              "apple or pear");
    EXPECT_EQ(MakeNameTable<Fruit>({{Fruit::Plum, "plum"}}).Alternatives(), "plum");
}

}  // namespace
}  // namespace tessfall
