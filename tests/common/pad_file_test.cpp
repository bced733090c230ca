// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/pad_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Checks pad files on the real file system, each test in a fresh folder. A pad is made by
// CreatePadFile and rewritten through a PadTransaction, by Open and then Replace; the helpers then
// look at contents, mode and number of entries from outside, without the code under test. Failures
// must arrive as PadFileError with the errno value and the path.
class PadFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the X's, so it needs a string it can change,
        // and the name is taken only after the call.
        std::string pattern = (fs::temp_directory_path() / "pad_file_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static mode_t ModeOf(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        // Drops the file type and keeps the permission bits: 0100600 becomes 0600.
        return status.st_mode & 07777;
    }

    std::size_t EntriesInFolder() const {
        // The iterator leaves out "." and ".." but not other hidden names, so a temporary file
        // left behind raises the count.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

TEST_F(PadFileTest, NewPadIsPrivateAndRefusesAnExistingFile) {
    const std::string pad = PathOf("block.txt");
    CreatePadFile(pad, "Blatt 00001 verbraucht\n");
    EXPECT_EQ(Contents(pad), "Blatt 00001 verbraucht\n");
    EXPECT_EQ(ModeOf(pad), 0600u);

    try {
        CreatePadFile(pad, "anders\n");
        FAIL() << "an existing pad was overwritten";
    } catch (const PadFileError& error) {
        EXPECT_EQ(error.Error(), EEXIST);
        EXPECT_NE(std::string(error.what()).find(pad), std::string::npos) << error.what();
    }
    // The refused call must not have emptied or changed the pad.
    EXPECT_EQ(Contents(pad), "Blatt 00001 verbraucht\n");
}

TEST_F(PadFileTest, ReplaceKeepsTheModeAndLeavesNoTemporaryFile) {
    const std::string pad = PathOf("block.txt");
    CreatePadFile(pad, "alt\n");
    ASSERT_EQ(::chmod(pad.c_str(), 0400), 0);  // a mode of its owner's choice, not 0600
    {
        // The transaction ends with this block, so the checks after it see what is left once its
        // destructor has run.
        PadTransaction transaction = PadTransaction::Open(pad);
        EXPECT_EQ(transaction.Text(), "alt\n");
        transaction.Replace("neu\n");
        EXPECT_EQ(transaction.Text(), "neu\n");
    }
    EXPECT_EQ(Contents(pad), "neu\n");
    EXPECT_EQ(ModeOf(pad), 0400u);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(PadFileTest, ALinkedPadIsRewrittenAtItsTarget) {
    const std::string pad = PathOf("block.txt");
    const std::string link = PathOf("verweis.txt");
    CreatePadFile(pad, "alt\n");
    fs::create_symlink(pad, link);
    // A rename onto the link's own path would turn the link into a plain file and leave "alt" in
    // the target; the next two checks would both notice.
    PadTransaction::Open(link).Replace("neu\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(pad), "neu\n");
}

TEST_F(PadFileTest, FailuresNameTheFile) {
    struct Case {
        const char* name;
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"missing pad", PathOf("fehlt.txt"), ENOENT},
        {"a folder", folder_.string(), EISDIR},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            PadTransaction::Open(row.path);
            ADD_FAILURE() << "opened";
        } catch (const PadFileError& error) {
            EXPECT_EQ(error.Error(), row.error);
            const std::string message = error.what();
            // rfind from place 0 can match only at the start, so this asks whether the message
            // begins with these words.
            EXPECT_EQ(message.rfind("Der Block \u201E" + row.path + "\u201C kann nicht", 0), 0u)
                << message;
        }
    }
    // A folder that cannot be written keeps the pad as it was and leaves nothing behind.
    if (::geteuid() != 0) {
        const std::string pad = PathOf("block.txt");
        CreatePadFile(pad, "alt\n");
        // Mode 0500 lets the folder be listed and entered, but no entry be made, renamed or
        // removed. Root is not bound by such modes, hence the check of the user id.
        ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);
        PadTransaction transaction = PadTransaction::Open(pad);
        EXPECT_THROW(transaction.Replace("neu\n"), PadFileError);
        // Given back before the checks, as TearDown could not empty the folder without it.
        ASSERT_EQ(::chmod(folder_.c_str(), 0700), 0);
        EXPECT_EQ(Contents(pad), "alt\n");
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
}

}  // namespace
