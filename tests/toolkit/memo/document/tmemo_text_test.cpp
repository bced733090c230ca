// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/document/tmemo_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

MemoText Make(std::string_view text) {
    MemoText memo;
    memo.Assign(text);
    return memo;
}

// Reads through Copy, so an expectation can look at the whole text between two edits without
// asking for it as one run, which is what View gives.
std::string All(const MemoText& text) {
    return text.Copy(0, text.Size());
}

}  // namespace

// A std::string gets the same edits and serves as the model. The seed is fixed, so a failing edit
// number comes up again on the next run.
TEST(MemoText, EditsAnywhereGiveWhatAStringWouldHold) {
    // Random edits near and far from the previous one move the gap both ways and make it grow.
    std::mt19937 random(7);
    std::string expected = "0123456789";
    MemoText text = Make(expected);
    for (int i = 0; i < 2000; ++i) {
        // The remainder is taken by size + 1, so the position just past the last character is
        // drawn too, and an empty text would not divide by zero.
        const auto pos = random() % (expected.size() + 1);
        // Clamped to what follows pos: at pos 9 of ten characters, a drawn 3 becomes 1.
        const auto count = std::min<std::size_t>(random() % 4, expected.size() - pos);
        // Every hundredth edit, the first included, inserts up to 8999 characters, the others at
        // most four. Length 0 makes a plain deletion, or no change at all. The letter moves on
        // with i, so characters left over from a neighbouring edit show up in the comparison.
        const std::string with(random() % (i % 100 == 0 ? 9000 : 5),
                               static_cast<char>('a' + i % 26));
        expected.replace(pos, count, with);
        text.Replace(static_cast<std::int64_t>(pos), static_cast<std::int64_t>(count), with);
        ASSERT_EQ(All(text), expected) << "after edit " << i;
    }
    EXPECT_TRUE(text.Equals(expected));
    // A text that is only the beginning of the other must not count as equal.
    EXPECT_FALSE(text.Equals(expected + "x"));
}

// A shared text keeps what the box held, whatever the box does after: an edit anywhere, with
// the gap before the end, and a new whole text that would fit its memory.
TEST(MemoText, ASharedTextKeepsItsCharactersWhateverTheTextDoes) {
    const std::string before = "0123456789";
    // Each change starts from the ten characters of before, and its positions count in them; after
    // is the whole text it must leave.
    const struct {
        const char* name;
        std::string after;
        void (*change)(MemoText&);
    } cases[] = {
        {"typed at the end", before + "x", [](MemoText& t) { t.Replace(10, 0, "x"); }},
        {"typed in the middle", "01234x56789", [](MemoText& t) { t.Replace(5, 0, "x"); }},
        {"deleted", "012346789", [](MemoText& t) { t.Replace(5, 1, ""); }},
        {"a new text", "987", [](MemoText& t) { t.Assign("987"); }},
        {"a new text written", "55",
         [](MemoText& t) {
             // The callback writes the new characters itself, exactly as many as the first
             // argument announces.
             t.AssignWritten(2, false, [](char* out) { std::fill_n(out, 2, '5'); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoText text = Make(before);
        const SharedText shared = text.Share();
        EXPECT_EQ(shared.View(), before);
        EXPECT_EQ(shared.View().data(), text.View().data());  // no copy
        c.change(text);
        EXPECT_EQ(All(text), c.after);
        EXPECT_EQ(shared.View(), before);
        // Matters most after "typed at the end": that change may leave the text in the shared
        // memory, while an insertion at 0 would shift the shared characters themselves.
        text.Replace(0, 0, "y");  // and on, in memory of its own
        EXPECT_EQ(All(text), "y" + c.after);
        EXPECT_EQ(shared.View(), before);
    }
    // Typing after the shared characters (and taking it back) writes beside them, no copy.
    {
        MemoText text = Make(before);
        const SharedText shared = text.Share();
        // The shared text ends at 10, so x and y land at 10 and 11, outside it; deleting at 11
        // takes back only the y.
        text.Replace(10, 0, "xy");
        text.Replace(11, 1, "");
        EXPECT_EQ(text.View().data(), shared.View().data());
        EXPECT_EQ(All(text), before + "x");
        EXPECT_EQ(shared.View(), before);
        // Position 9 is the last shared character. Removing it in place would put the x where the
        // shared text still needs its 9.
        text.Replace(9, 1, "");  // into them: a copy first
        EXPECT_NE(text.View().data(), shared.View().data());
        EXPECT_EQ(All(text), "012345678x");
        EXPECT_EQ(shared.View(), before);
    }
    // Shared with the gap in the middle, and outliving the text.
    SharedText shared;
    {
        MemoText text = Make(before);
        // Leaves the gap behind the inserted abc, with 3456789 still to come, yet the shared text
        // has to read as one run.
        text.Replace(3, 0, "abc");
        shared = text.Share();
        text.Replace(0, 0, "z");
        EXPECT_EQ(All(text), "z012abc3456789");
    }
    // The text is gone by now, so the shared text must keep the memory alive by itself.
    EXPECT_EQ(shared.View(), "012abc3456789");
}

TEST(MemoText, KeepsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    MemoText text = Make(all);
    // The bytes include NUL, so lengths have to come from the arguments and not from a terminator.
    // The insertion splits the first copy between bytes 99 and 100.
    text.Replace(100, 0, all);
    EXPECT_EQ(All(text), all.substr(0, 100) + all + all.substr(100));
}

TEST(MemoText, FindsOnBothSidesOfTheGap) {
    MemoText text = Make("a b c d");
    text.Replace(3, 0, "");  // the gap now sits between "a b" and " c d"
    text.Replace(3, 0, "x");
    EXPECT_EQ(All(text), "a bx c d");
    EXPECT_EQ(text.Find(' ', 0, 8), 1);
    EXPECT_EQ(text.Find(' ', 2, 8), 4);
    // The end of a range is exclusive: the x is at 3, so a search from 0 to 3 misses it. In the
    // same way FindLast up to 4 passes over the blank at 4 and gives 1.
    EXPECT_EQ(text.Find('x', 0, 3), MemoText::kNotFound);
    EXPECT_EQ(text.FindLast(' ', 0, 8), 6);
    EXPECT_EQ(text.FindLast(' ', 0, 4), 1);
    EXPECT_EQ(text.FindLast('a', 1, 8), MemoText::kNotFound);
    // Read as one run, the text is unchanged, and so are the finds.
    EXPECT_EQ(text.View(), "a bx c d");
    EXPECT_EQ(text.FindLast(' ', 0, 4), 1);
    text.Replace(1, 1, "");
    EXPECT_EQ(text.View(), "abx c d");
}

TEST(MemoText, OnlyCrLfBreaksLines) {
    const MemoText text = Make("ab\r\ncd\re\nf\r\n\r\ng");
    //                          0 12 3 45 6 78 9 0 1 2 3 4
    EXPECT_EQ(text.LineEnd(0), 2);
    EXPECT_EQ(text.LineStart(2), 0);
    EXPECT_EQ(text.LineEnd(4), 10);  // the lone CR and the lone LF are characters
    EXPECT_EQ(text.LineStart(10), 4);
    EXPECT_EQ(text.LineStart(12), 12);
    EXPECT_EQ(text.LineEnd(12), 12);  // an empty line
    EXPECT_EQ(text.LineEnd(14), 15);
    // The end of the text is a valid position and belongs to the last line, which has no line
    // break after it.
    EXPECT_EQ(text.LineStart(15), 14);
}

// next and previous are the positions one step from pos; at either end of the text the step stays
// where it is.
struct StepCase {
    const char* name;
    std::string text;
    std::int64_t pos;
    std::int64_t next;
    std::int64_t previous;
};

// GoogleTest finds this by the type's namespace, so it has to stand beside StepCase; without it a
// failure would dump the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

class MemoTextSteps : public testing::TestWithParam<StepCase> {};

TEST_P(MemoTextSteps, TreatACrLfPairAsOneCharacter) {
    const StepCase& c = GetParam();
    const MemoText text = Make(c.text);
    EXPECT_EQ(NextCharacter(text, c.pos), c.next);
    EXPECT_EQ(PreviousCharacter(text, c.pos), c.previous);
}

// In "a\r\nb" a step forward from 1 lands on 3, and a step back from 3 on 1, so 2 is never
// reached. A lone CR or LF is stepped over like a letter.
INSTANTIATE_TEST_SUITE_P(Cases, MemoTextSteps,
                         testing::Values(StepCase{"in a line", "abc", 1, 2, 0},
                                         StepCase{"at the start and end", "a", 0, 1, 0},
                                         StepCase{"at the end", "a", 1, 1, 0},
                                         StepCase{"before a line break", "a\r\nb", 1, 3, 0},
                                         StepCase{"after a line break", "a\r\nb", 3, 4, 1},
                                         StepCase{"over a lone CR", "a\rb", 1, 2, 0},
                                         StepCase{"over a lone LF", "a\nb", 2, 3, 1}));

TEST(MemoText, SnapsAPositionInsideALineBreakToItsCr) {
    const MemoText text = Make("a\r\nb");
    // Position 2 lies between CR and LF. Positions outside the text are clamped to 0 and to its
    // size, 4 here.
    EXPECT_EQ(SnapToCharacter(text, 2), 1);
    EXPECT_EQ(SnapToCharacter(text, 3), 3);
    EXPECT_EQ(SnapToCharacter(text, -5), 0);
    EXPECT_EQ(SnapToCharacter(text, 99), 4);
    EXPECT_EQ(SnapToCharacter(Make("a\nb"), 2), 2);
}

// word is a start and an end, the end exclusive: {0, 5} covers 12345.
struct WordCase {
    const char* name;
    std::string text;
    std::int64_t pos;
    std::int64_t nextWord;
    std::int64_t previousWord;
    std::pair<std::int64_t, std::int64_t> word;
};

void PrintTo(const WordCase& c, std::ostream* out) {
    *out << c.name;
}

class MemoTextWords : public testing::TestWithParam<WordCase> {};

TEST_P(MemoTextWords, RunBetweenBlanksAndLineBreaks) {
    const WordCase& c = GetParam();
    const MemoText text = Make(c.text);
    EXPECT_EQ(NextWordStart(text, c.pos), c.nextWord);
    EXPECT_EQ(PreviousWordStart(text, c.pos), c.previousWord);
    EXPECT_EQ(WordAt(text, c.pos), c.word);
}

// On blanks the word is the run of blanks itself, at a line end the word before it, and on an
// empty line the empty range at pos. A line break stops the way back: from 4 in "12\r\n34" it
// leads to 2, the end of the line above, not to 0. With no further word, the next start is the end
// of the text.
INSTANTIATE_TEST_SUITE_P(Cases, MemoTextWords,
                         testing::Values(
                             //              text                pos next prev word
                             WordCase{"inside a word", "12345 67890", 2, 6, 0, {0, 5}},
                             WordCase{"at a word start", "12345 67890", 6, 11, 0, {6, 11}},
                             WordCase{"on blanks", "12  34", 2, 4, 0, {2, 4}},
                             WordCase{"at a line end", "12\r\n34", 2, 4, 0, {0, 2}},
                             WordCase{"at a line start", "12\r\n34", 4, 6, 2, {4, 6}},
                             WordCase{"lone CR is part of a word", "1\r2 3", 0, 4, 0, {0, 3}},
                             WordCase{"an empty line", "\r\n\r\n", 2, 4, 0, {2, 2}},
                             WordCase{"at the end", "12 34", 5, 5, 3, {3, 5}}));
