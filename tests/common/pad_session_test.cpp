// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/pad_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/check_groups.h"
#include "engine/conversion_table.h"
#include "engine/pad.h"

namespace {

namespace fs = std::filesystem;

// Takes pads through whole sessions: one copy encrypts, the other decrypts, and the files on disk
// show which sheets were burnt. The fixture writes both copies of one pair and points the register
// of used sheets into the test's folder. Encrypting uses up its sheets without a further request,
// while decrypting leaves the file alone until BurnDecrypted is called. The sessions are closed or
// go out of scope before a pad file is put back or opened anew.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Undoes the layout of a cipher: "12345 67" and a line break give "1234567".
std::string DigitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

// The bound of 1048576 is far above these texts. Feed's answer is not looked at here; a bad
// character shows in Fault() or in the error of Decrypt.
CipherInput Cipher(const std::string& text) {
    CipherInput input(true, std::size_t{1} << 20);
    input.Feed(text);
    return input;
}

// Copies A and B of a pair in a folder of their own, with a register of their own.
class PadSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pad_session_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        a_ = (folder_ / "a.txt").string();
        b_ = (folder_ / "b.txt").string();
        // Must be set before the first session opens: the register is then found under
        // data/quorvel in this folder, and the user's own one stays untouched.
        ASSERT_EQ(::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1), 0);
        // Ten sheets to a book, with twenty digits on each; the counts in the tests rest on this.
        pad_ = MakePadPair(10, 4);
        std::string text;
        WritePadText(pad_, text);
        CreatePadFile(a_, text);
        // Copy B holds the same sheets and differs only in its mark, which is why it can read what
        // A encrypts.
        Pad b = pad_;
        b.copy = PadBook::B;
        WritePadText(b, text);
        CreatePadFile(b_, text);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(folder_);
    }

    fs::path folder_;
    std::string a_;
    std::string b_;
    Pad pad_;  // copy A as made
};

TEST_F(PadSessionTest, TheCipherIsWhatTheRulesMakeOfTheFirstSheetsOfTheOwnBook) {
    PadSession session = PadSession::Open(a_);
    const PadEncryption result = session.Encrypt("TEE");
    ASSERT_EQ(result.error, "");
    session.Close();
    // TEE: 6 2 2. The first two sheets of book A give 40 digits: 30 for the check groups' key,
    // then the message's key.
    const std::string key = pad_.sheets[0].digits + pad_.sheets[1].digits;
    std::string body;
    for (std::size_t i = 0; i < 3; ++i) {
        // Adds digit by digit modulo 10 without a carry: 6 and a key digit 7 give 3. The message's
        // key starts at digit 30, behind the part for the check groups.
        body += static_cast<char>('0' + ("622"[i] - '0' + key[30 + i] - '0') % 10);
    }
    // The indicator of the first sheet leads, so that the receiver can find the place in the book;
    // the check value is taken over the encrypted body, not over the plain digits.
    const std::string expected =
        IndicatorText(pad_.sheets[0].indicator) + body + CheckValue(body, key.substr(0, 30));
    EXPECT_EQ(DigitsOf(result.cipher), expected);
    EXPECT_EQ(result.cipher, CipherLines(expected));
    // Both sheets are burnt in the pad, and the register names them, never a key digit.
    Pad after;
    // The cipher needs 30 + 3 = 33 digits, 20 from the first sheet and 13 from the second. The
    // second counts as used whole, although 7 of its digits are left.
    ASSERT_EQ(ParsePad(Contents(a_), after).kind, PadReadOutcome::Kind::Read);
    EXPECT_TRUE(after.sheets[0].used && after.sheets[1].used && !after.sheets[2].used);
    const std::string listed = Contents((folder_ / "data/quorvel/verbrauchte-blaetter").string());
    EXPECT_EQ(listed, pad_.identity + " A " + IndicatorText(pad_.sheets[0].indicator) + "\n" +
                          pad_.identity + " A " + IndicatorText(pad_.sheets[1].indicator) + "\n");
}

TEST_F(PadSessionTest, ARefusedCipherTakesNothingAndTheRightOneStillReads) {
    // The lambda ends the session before its cipher is put to use.
    const std::string cipher = [&] {
        PadSession session = PadSession::Open(a_);
        return session.Encrypt("ANKUNFT 10 UHR").cipher;
    }();
    const std::string digits = DigitsOf(cipher);
    const std::string before = Contents(b_);
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        for (const int by : {1, 5, 9}) {
            std::string one = digits;
            // Adding 1, 5 or 9 modulo 10 never gives the same digit back: 5 becomes 6, 0 and 4. So
            // each place of the cipher, indicator and check groups included, is wrong in three
            // ways.
            one[i] = static_cast<char>('0' + (one[i] - '0' + by) % 10);
            changed.push_back(one);
        }
    }
    changed.push_back(digits.substr(0, digits.size() - 5));  // a group cut off
    changed.push_back(digits + "12345");                     // a group added
    // Swaps the second and third groups and leaves the indicator in front as it was.
    changed.push_back(digits.substr(0, 5) + digits.substr(10, 5) + digits.substr(5, 5) +
                      digits.substr(15));  // two groups swapped
    for (const std::string& wrong : changed) {
        if (wrong == digits) {
            continue;  // swapping two equal groups changes nothing
        }
        // A new session for each wrong cipher, so that no refusal can lean on the one before.
        PadSession session = PadSession::Open(b_);
        const PadDecryption result = session.Decrypt(Cipher(wrong));
        EXPECT_NE(result.error, "") << wrong;
        EXPECT_EQ(result.text, "");
        session.BurnDecrypted();  // burns nothing after a refusal
    }
    EXPECT_EQ(Contents(b_), before);

    PadSession session = PadSession::Open(b_);
    const PadDecryption result = session.Decrypt(Cipher(cipher));
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.text, "ANKUNFT 10 UHR");
    EXPECT_EQ(Contents(b_), before);  // only now
    session.BurnDecrypted();
    EXPECT_NE(Contents(b_), before);
}

TEST_F(PadSessionTest, ARestoredPadServesNoSheetAgainAndSaysSo) {
    const std::string before = Contents(a_);
    const std::string first = [&] {
        PadSession session = PadSession::Open(a_);
        return session.Encrypt("EINS").cipher;
    }();
    std::ofstream(a_, std::ios::binary | std::ios::trunc) << before;  // the backup put back
    PadSession session = PadSession::Open(a_);
    const PadEncryption second = session.Encrypt("ZWEI");
    ASSERT_EQ(second.error, "");
    // The first group is the indicator of the first sheet used. The restored file calls the sheets
    // of "EINS" unused, so only the register can have kept them from being served again.
    EXPECT_NE(second.cipher.substr(0, 5), first.substr(0, 5));
    // One note for each sheet passed over, the first naming the sheet that "EINS" began with.
    ASSERT_EQ(second.notes.size(), 2u);  // "EINS" took two sheets
    EXPECT_NE(second.notes[0].find("Blatt " + first.substr(0, 5)), std::string::npos);
    session.Close();

    // pad info counts what the register lists as used, whatever the file says.
    std::ofstream(a_, std::ios::binary | std::ios::trunc) << before;
    // The file again shows all ten sheets as unused, but the register lists two for "EINS" and two
    // for "ZWEI": 10 - 4 = 6 sheets of 20 digits are 120.
    const std::string summary = PadSession::Open(a_, PadSession::Use::Read).Summary();
    EXPECT_NE(summary.find("Buch A: 6 unbenutzte Blätter mit 120 Ziffern (Ihr Sendebuch)"),
              std::string::npos)
        << summary;
}

TEST_F(PadSessionTest, PlacesOfCipherDigitsCountTheSkippedCharacters) {
    const CipherInput input = Cipher("12345 67\r\n8\t\t9");
    EXPECT_EQ(input.Digits(), "123456789");
    // Places count from 1 over all characters, while PlaceOf takes the digit's index from 0. The 8
    // has index 7 and place 11, after seven digits, a space and the two characters of the line
    // break.
    const std::uint64_t places[] = {1, 2, 3, 4, 5, 7, 8, 11, 14};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(input.PlaceOf(i), places[i]) << i;
    }
    EXPECT_EQ(Cipher("123 4x").Fault(), "Das Zeichen 'x' ist keine Ziffer. (Stelle 6)");
    // The length is given because the NUL would otherwise end the string after the "1".
    EXPECT_EQ(Cipher(std::string("1\0", 2)).Fault(),
              "Das Zeichen '#0' ist keine Ziffer. (Stelle 2)");
    CipherInput bounded(true, 4);
    // Five digits in six characters are over the bound of 4, and the refusal must leave a fault to
    // report.
    EXPECT_FALSE(bounded.Feed("12 345"));
    EXPECT_NE(bounded.Fault(), "");
}

TEST_F(PadSessionTest, APadTheUserMayNotWriteIsRefusedBeforeAnything) {
    ASSERT_EQ(::chmod(a_.c_str(), 0400), 0);
    try {
        // Without a Use argument the session is opened for writing, so the missing permission
        // shows here, before a sheet could be spent on a cipher.
        PadSession::Open(a_);
        FAIL() << "opened";
    } catch (const PadFileError& e) {
        EXPECT_NE(std::string(e.what()).find("\u201E" + a_ + "\u201C"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Keine Berechtigung"), std::string::npos);
    }
    // Reading is allowed: pad info.
    EXPECT_EQ(PadSession::Open(a_, PadSession::Use::Read).Fault(), "");
}

}  // namespace
