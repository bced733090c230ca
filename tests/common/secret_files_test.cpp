// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Secret files: the checks before a pad is used, files that appear only whole and 0600, a
// rewrite that keeps mode and owner, and the leftovers of killed rewrites.

#include "common/secret_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/unburnt_sheets.h"

namespace {

namespace fs = std::filesystem;

// Exercises secret-file handling against a real temporary folder that SetUp creates afresh for
// each test and TearDown deletes. The tests place files with exact modes through Put, run the code
// under test, then look at what is left on disk through Contents, StatOf and Entries. Check opens
// a pad and returns the refusal, or nothing where the pad is accepted. Tests that give files to
// another owner need root, so they skip or narrow that step without it. A separate test at the end
// compares the wording of the message about sheets that could not be marked as used.
class SecretFiles : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the pattern must be a writable string and
        // holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "secret_files_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Deleting entries needs write and search permission on the folder, so its mode goes back to
    // 0700 before the removal, whatever a test set.
    void TearDown() override {
        ::chmod(folder_.c_str(), 0700);
        fs::remove_all(folder_);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    // The temporary stream is closed at the end of its statement, so the text is on file before
    // the mode changes; a mode of 0400 could otherwise block the write. The explicit chmod makes
    // the mode exact, whatever the umask took away at creation.
    void Put(const std::string& name, const std::string& text, mode_t mode) const {
        std::ofstream(PathOf(name), std::ios::binary) << text;
        ASSERT_EQ(::chmod(PathOf(name).c_str(), mode), 0);
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static struct stat StatOf(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status;
    }
    // Directory iteration leaves out only . and .., so a hidden temporary file would be counted
    // too.
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }
    std::optional<std::string> Check(const std::string& name) const {
        const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        std::optional<std::string> refusal = CheckSecretFile(fd, PathOf(name), name);
        ::close(fd);
        return refusal;
    }

    fs::path folder_;
};

// The refusal is matched as a substring, so each row pins only the wording it is about.
struct CheckCase {
    const char* name;
    mode_t file;
    mode_t folder;
    const char* refusal;  // a piece of the message; nullptr where the pad is safe
};

TEST_F(SecretFiles, APadIsRefusedWhereOthersCouldReadChangeOrSwapIt) {
    // The rows 0777 and 01777 differ only in the sticky bit: with it, users who own neither the
    // file nor the folder cannot rename or delete the pad, so they cannot swap it.
    const CheckCase cases[] = {
        {"private pad in a private folder", 0600, 0700, nullptr},
        {"owner may read only", 0400, 0755, nullptr},
        {"others may read", 0644, 0700, "lesen (Modus 0644). Schützen Sie ihn mit „chmod 600 b“."},
        {"group may write", 0620, 0700, "lesen oder ändern (Modus 0620)"},
        {"folder writable by all", 0600, 0777, "beschreiben (Modus 0777): Sie könnten den Block"},
        {"folder writable by the group", 0600, 0770, "chmod go-w"},
        {"folder writable by all, but sticky", 0600, 01777, nullptr},
    };
    for (const CheckCase& c : cases) {
        // The pad is made anew each round and unlinked at its end, since without root a pad left
        // at 0400 could not be opened for writing by the next Put.
        Put("b", "Blatt 00001 verbraucht\n", c.file);
        ASSERT_EQ(::chmod(folder_.c_str(), c.folder), 0);
        const std::optional<std::string> refusal = Check("b");
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refusal) << c.name << ": " << refusal.value_or("");
        } else {
            ASSERT_TRUE(refusal) << c.name;
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << c.name << ": " << *refusal;
        }
        ::unlink(PathOf("b").c_str());
    }
}

TEST_F(SecretFiles, RootMayUseAnyonesPadButNotInAFolderOfAThirdUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files away";
    }
    Put("b", "Blatt 00001 verbraucht\n", 0600);
    ASSERT_EQ(::chown(PathOf("b").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(Check("b"));  // root and the pad's owner may write the folder
    // The roles are now reversed: the pad belongs to root, while the folder's owner is neither
    // root nor the pad's owner.
    ASSERT_EQ(::chown(PathOf("b").c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);
    const std::optional<std::string> refusal = Check("b");
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("der den Block gegen einen eigenen austauschen kann"),
              std::string::npos)
        << *refusal;
}

TEST_F(SecretFiles, ANewFileIsPrivateUnseenUntilLinkedAndNeverReplacesOne) {
    // With an empty umask, 0600 can only come from the writer itself; a umask of 077 would turn
    // even a 0666 creation into 0600.
    const mode_t umaskBefore = ::umask(0);
    {
        PrivateFileWriter writer(PathOf("neu.txt"));
        ASSERT_EQ(writer.Error(), 0);
        ASSERT_EQ(writer.Write("Blatt 00001\n"), 0);
        EXPECT_EQ(Entries(), 0u);  // a kill now leaves nothing
        ASSERT_EQ(writer.LinkNew(), 0);
    }
    EXPECT_EQ(Contents(PathOf("neu.txt")), "Blatt 00001\n");
    EXPECT_EQ(StatOf(PathOf("neu.txt")).st_mode & 07777, 0600u);

    {
        PrivateFileWriter writer(PathOf("neu.txt"));
        ASSERT_EQ(writer.Write("anders\n"), 0);
        EXPECT_EQ(writer.LinkNew(), EEXIST);
    }
    {
        // This writer goes out of scope with neither LinkNew nor Replace called, so its five bytes
        // must vanish with it.
        PrivateFileWriter unfinished(PathOf("halb.txt"));
        ASSERT_EQ(unfinished.Write("Blatt"), 0);
    }
    ::umask(umaskBefore);
    EXPECT_EQ(Contents(PathOf("neu.txt")), "Blatt 00001\n");
    EXPECT_EQ(Entries(), 1u);  // neither the refused nor the unfinished file is left
}

TEST_F(SecretFiles, ARewriteKeepsModeAndOwner) {
    // 0640 differs from the 0600 of a new private file, so finding it afterwards shows that the
    // mode was carried over.
    Put("b", "alt\n", 0640);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(PathOf("b").c_str(), 65534, 65534), 0);
    }
    // Taken before the rewrite, because afterwards the path leads to a different file.
    const struct stat old = StatOf(PathOf("b"));
    {
        PrivateFileWriter writer(PathOf("b"));
        // Mode and owner are set through the descriptor before Replace, so the new file already
        // has them when it takes the name.
        ASSERT_EQ(TakeOverModeAndOwner(writer.Fd(), old), 0);
        ASSERT_EQ(writer.Write("neu\n"), 0);
        ASSERT_EQ(writer.Replace(), 0);
    }
    const struct stat now = StatOf(PathOf("b"));
    EXPECT_EQ(Contents(PathOf("b")), "neu\n");
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
    // A new inode shows that the file was exchanged, not overwritten in place.
    EXPECT_NE(now.st_ino, old.st_ino);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SecretFiles, LeftoversOfKilledRewritesGoUnlessARewriteHoldsThem) {
    Put("b", "Blatt 00001\n", 0600);
    Put(".b.neu-Ab12Cd", "Blatt 00001\n", 0600);        // killed: nobody holds it
    Put(".anderer.neu-XYZ789", "Blatt 00002\n", 0600);  // another pad's, killed too
    Put(".b.neu-InWork", "Blatt 0", 0600);              // a rewrite under way holds it
    // Four characters follow .neu- here, against six in the three names above.
    Put(".b.neu-kurz", "x", 0600);                      // not a rewrite's name
    const int held = ::open(PathOf(".b.neu-InWork").c_str(), O_RDONLY | O_CLOEXEC);
    // A flock lock belongs to the open file description, so it also conflicts with another open in
    // this same process. It must be held until the cleanup has returned; closing the descriptor
    // releases it.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    RemoveLeftoverRewrites(folder_.string());
    ::close(held);
    EXPECT_TRUE(fs::exists(PathOf("b")));
    EXPECT_FALSE(fs::exists(PathOf(".b.neu-Ab12Cd")));
    EXPECT_FALSE(fs::exists(PathOf(".anderer.neu-XYZ789")));
    EXPECT_TRUE(fs::exists(PathOf(".b.neu-InWork")));
    EXPECT_TRUE(fs::exists(PathOf(".b.neu-kurz")));
}

TEST(UnburntSheets, SaysTheTextIsOutAndTheSheetsMustBeDestroyed) {
    // Sheet numbers are padded to five digits, 4515 becoming 04515, and two sheets call for the
    // plural.
    EXPECT_EQ(UnburntSheetsMessage({4515, 20675}, "Der Datenträger ist schreibgeschützt"),
              "Die Blätter 04515, 20675 konnten nicht als verbraucht vermerkt werden: Der "
              "Datenträger ist schreibgeschützt. Der Text ist ausgegeben, die Blätter sind aber "
              "NICHT verbraucht: Vernichten Sie sie in diesem Block und in jeder Kopie, sie "
              "dürfen nie wieder benutzt werden.");
    // One sheet takes the singular; the first 60 characters end exactly at the colon, before the
    // reason.
    EXPECT_EQ(UnburntSheetsMessage({7}, "Kein Platz mehr auf dem Datenträger").substr(0, 60),
              "Das Blatt 00007 konnte nicht als verbraucht vermerkt werden:");
}

}  // namespace
