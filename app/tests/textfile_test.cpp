/*
 * Checks DiskFiles::stamp against a real folder: one file is created, rewritten, lengthened and
 * removed, and the stamp is compared after each step. The steps build on each other, so their
 * order matters. TempDir removes the folder even when an ASSERT leaves the test early.
 */
#include "base/textfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A directory of its own under the temporary directory, removed at the end.
struct TempDir {
    // The random seed and the object's address form the name, so TempDir objects alive together in
    // one process get different folders.
    TempDir()
        : path(fs::temp_directory_path() /
               ("korvane-textfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this))))
    {
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path / name, std::ios::binary) << text;
    }
    fs::path path;
};

TEST(DiskFiles, StampFollowsTheFile)
{
    TempDir dir;
    DiskFiles files(dir.path.string());
    EXPECT_FALSE(files.stamp("data.csv")) << "missing";

    dir.write("data.csv", "one");
    const auto first = files.stamp("data.csv");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 3u);
    EXPECT_EQ(files.stamp("data.csv"), first) << "unchanged";

    // Same size, written later.
    dir.write("data.csv", "two");
    // The rewrite may fall into the same tick of the file system's clock; two added seconds make
    // the stamp differ although the size stays 3.
    fs::last_write_time(dir.path / "data.csv", fs::last_write_time(dir.path / "data.csv") + std::chrono::seconds(2));
    const auto second = files.stamp("data.csv");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    dir.write("data.csv", "three");
    EXPECT_EQ(files.stamp("data.csv")->size, 5u);

    fs::remove(dir.path / "data.csv");
    EXPECT_FALSE(files.stamp("data.csv")) << "removed";
    fs::create_directory(dir.path / "folder");
    EXPECT_FALSE(files.stamp("folder")) << "not a file";
}

}  // namespace
}  // namespace korvane
