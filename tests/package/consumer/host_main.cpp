// A program that embeds only the host: its text type, formatter and ordered containers.
#include <cstdio>

#include <zavrel/containers/Multimap.hpp>
#include <zavrel/text/UString.hpp>
#include <zavrel/text/UStringBuilder.hpp>

// Looks up an ordered multimap through a case-insensitive comparator, formats the matches into one
// line and prints it. The exit code is 0 only when that comparator also finds "Straße" and
// "STRASSE" equal.
int main() {
    using namespace Zavrel;
    multimap<UString, int, UString::BytewiseComparatorNoCase> index;
    index.emplace(UString("b"), 0);
    index.emplace(UString("A"), 1);
    index.emplace(UString("a"), 2);
    UString rows;
    // With case ignored, the range takes in both "A" and "a".
    const auto [first, last] = index.equal_range(UString("a"));
    for (auto it = first; it != last; ++it)
        rows.append(UStringFormatter("%d;")(it->second).ToUString());
    const bool folded =
        UString::BytewiseComparatorNoCase::Compare(UString("Straße"), UString("STRASSE")) == 0;
    const UString line =
        UStringFormatter("a=%U folded=%U")(rows)(UString(folded ? "true" : "false")).ToUString();
    std::printf("host: %s\n", line.utf8_str());
    return folded ? 0 : 1;
}
