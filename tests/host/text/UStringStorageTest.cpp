// Storage of UString: the inline form up to kInlineCapacity bytes, the heap form beyond, and
// every way of moving between them, including operations whose argument views the text itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel {
namespace {

// A text is inline when its bytes lie inside the object.
bool IsInline(const UString& s) {
    // Both addresses are compared as plain byte pointers, so the form is read from where the text
    // lies and needs no access to the class's internals.
    const char* object = reinterpret_cast<const char*>(&s);
    return s.utf8_str() >= object && s.utf8_str() < object + sizeof s;
}

// Checks the text in four ways: bytes, byte count, terminator and form. The form must follow from
// the length alone: exactly kInlineCapacity bytes are inline, one more is on the heap. Tests that
// leave the form open compare view() instead.
void ExpectText(const UString& s, const std::string& expected) {
    EXPECT_EQ(s.view(), expected);
    EXPECT_EQ(s.utf8_size(), expected.size());
    EXPECT_EQ(s.utf8_str()[expected.size()], '\0') << "NUL terminator";
    EXPECT_EQ(IsInline(s), expected.size() <= UString::kInlineCapacity) << expected.size();
}

class UStringLength : public ::testing::TestWithParam<std::size_t> {
protected:
    std::string Bytes() const {
        std::string text;
        // The letters cycle through the alphabet, so a shifted or cut copy differs from the
        // original; 30 bytes end in 'd', since 29 % 26 is 3.
        for (std::size_t i = 0; i < GetParam(); ++i)
            text.push_back(static_cast<char>('a' + i % 26));
        return text;
    }
};

TEST_P(UStringLength, EveryConstructorKeepsTheBytesInTheRightForm) {
    const std::string bytes = Bytes();
    ExpectText(UString(bytes.c_str()), bytes);
    ExpectText(UString(bytes.data(), bytes.size()), bytes);
    ExpectText(UString(std::string_view(bytes)), bytes);

    const UString original(bytes.c_str());
    UString copy(original);
    ExpectText(copy, bytes);
    ExpectText(original, bytes);
    // Two empty texts may share storage, so only a text with bytes must have its own copy.
    if (!bytes.empty()) {
        EXPECT_NE(copy.utf8_str(), original.utf8_str());
    }

    UString source(bytes.c_str());
    // Noted before the move, because afterwards the source no longer tells where its bytes were.
    const char* storage = source.utf8_str();
    UString moved(std::move(source));
    ExpectText(moved, bytes);
    ExpectText(source, "");  // NOLINT(bugprone-use-after-move): moved-from is empty and usable
    if (!IsInline(moved)) {
        EXPECT_EQ(moved.utf8_str(), storage) << "a move takes the heap block";
    }
    source.append("again");
    ExpectText(source, "again");
}

// A block the host allocated becomes the text itself, or is copied inside the object and
// released when short; either way the text behaves as any other (the leak checker watches).
TEST_P(UStringLength, AnAdoptedHostBlockIsTheTextOrIsReleased) {
    std::string beyondAscii;
    // A two-byte character repeated for half the length: 15 gives 7 characters in 14 bytes, while
    // 0 and 1 give an empty text.
    for (std::size_t i = 0; i < GetParam() / 2; ++i) beyondAscii += "\xc5\xbe";
    for (const std::string& text : {Bytes(), beyondAscii}) {
        // The test never frees this block: AdoptHostText takes it over whether the text ends up
        // inline or not.
        auto* block = static_cast<char*>(SM_alloc(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        UString adopted = UString::AdoptHostText(block, text.size());
        ExpectText(adopted, text);
        if (!IsInline(adopted)) {
            EXPECT_EQ(adopted.utf8_str(), block);
        }
        // size() counts characters, not bytes, so 16 bytes of the second text must count as 8
        // here, as they do in a text built by copying.
        EXPECT_EQ(adopted.size(), UString(text.c_str()).size());
        // The block has room for the text and its terminator only, so an adopted block cannot take
        // even one more byte in place.
        adopted.append("!");
        ExpectText(adopted, text + "!");
    }
}

TEST_P(UStringLength, AssignmentsBetweenEveryPairOfForms) {
    const std::string bytes = Bytes();
    // The destination starts with 5 or 50 bytes, so each length of the suite replaces both a short
    // and a long text.
    for (const std::string& before : {std::string("short"), std::string(50, 'x')}) {
        UString copied(before.c_str());
        copied = UString(bytes.c_str());
        ExpectText(copied, bytes);

        UString assigned(before.c_str());
        const UString source(bytes.c_str());
        assigned = source;
        // Only the bytes are compared: a destination that held 50 bytes may keep its block for a
        // short text.
        EXPECT_EQ(assigned.view(), bytes);
        EXPECT_EQ(source.view(), bytes);

        UString viaAssign(before.c_str());
        viaAssign.assign(bytes.c_str());
        EXPECT_EQ(viaAssign.view(), bytes);

        UString moved(before.c_str());
        UString from(bytes.c_str());
        moved = std::move(from);
        ExpectText(moved, bytes);
    }
}

TEST_P(UStringLength, AppendingItselfDoublesTheText) {
    const std::string bytes = Bytes();
    UString s(bytes.c_str());
    s.append(s);
    ExpectText(s, bytes + bytes);
    // The argument points into the text being extended, so its bytes must be copied before any old
    // block goes. Length 15 grows to 30 and then 33; length 1 grows to 2 and then 4, because
    // substr stops at the end.
    s.append(s.view().substr(0, 3));
    ExpectText(s, bytes + bytes + (bytes + bytes).substr(0, 3));
}

// Neighbouring lengths such as 14 to 16 and 22 to 24 show a limit that is off by one, and 1000
// lies far beyond.
INSTANTIATE_TEST_SUITE_P(AroundTheInlineLimit, UStringLength,
                         ::testing::Values(0, 1, 14, 15, 16, 21, 22, 23, 24, 30, 31, 32, 44, 45,
                                           1000));

TEST(UStringStorage, AppendCrossesTheInlineLimitByteByByte) {
    UString s;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        const char c = static_cast<char>('0' + i % 10);
        s.append(c);
        expected.push_back(c);
        ExpectText(s, expected);
    }
}

TEST(UStringStorage, HeapTextShrunkByAssignStaysCorrectAndGrowsAgain) {
    UString s(std::string(40, 'h'));
    s.assign("tiny");
    EXPECT_EQ(s, "tiny");
    s.append(std::string(100, 'g'));
    EXPECT_EQ(s.view(), std::string("tiny") + std::string(100, 'g'));
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s, "");
    s.append("after clear");
    EXPECT_EQ(s, "after clear");
}

TEST(UStringStorage, AssignFromAViewOfItself) {
    for (const std::string& text : {std::string("0123456789"), std::string(45, 'q') + "tail"}) {
        UString s(text.c_str());
        // Source and destination overlap: "0123456789" becomes "456789" within the same bytes, and
        // the longer text goes from 49 bytes to 45.
        s.assign(s.view().substr(4));
        EXPECT_EQ(s.view(), text.substr(4));
        s.assign(s.view());
        EXPECT_EQ(s.view(), text.substr(4));
        const UString& same = s;
        // Assigning a text to itself must not release the old bytes before they are read.
        s = same;
        EXPECT_EQ(s.view(), text.substr(4));
    }
}

TEST(UStringStorage, ReserveKeepsTheText) {
    UString s("Größe");
    s.reserve(200);
    EXPECT_EQ(s, "Größe");
    EXPECT_EQ(s.size(), 5u);
    // "Größe" is 5 characters in 7 bytes, so the text now has 157 bytes, fewer than the 200
    // reserved.
    s.append(std::string(150, 'z'));
    EXPECT_EQ(s.view(), std::string("Größe") + std::string(150, 'z'));
}

TEST(UStringStorage, EmbeddedNulIsPartOfTheText) {
    // The explicit length keeps what follows the NUL; a constructor that looks for the terminator
    // would stop after "a".
    const UString s("a\0b", 3);
    EXPECT_EQ(s.utf8_size(), 3u);
    EXPECT_FALSE(s == "a");
    EXPECT_TRUE(s == UString("a\0b", 3));
}

TEST(UStringStorage, NullPointersReadAsEmpty) {
    EXPECT_TRUE(UString(nullptr).empty());
    // A null pointer wins over the length given with it, so none of the 5 bytes are read.
    EXPECT_TRUE(UString(nullptr, 5).empty());
    EXPECT_TRUE(UString("x") == UString("x"));
    EXPECT_TRUE(UString() == nullptr);
    UString s("keep");
    // The cast picks the overload for C strings, where null adds nothing.
    s.append(static_cast<const char*>(nullptr));
    EXPECT_EQ(s, "keep");
}

}  // namespace
}  // namespace Zavrel
