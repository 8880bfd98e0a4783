#pragma once
// The built executable run as a user runs it, headless, each test in a
// folder of its own for data directories, recordings and output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

class ExecutableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / (std::string("parcel-") + info->test_suite_name() + "-" +
                                                        std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // build/parcel headless with flags on the data directory dir/dataDir; the
    // exit code (-1 when it did not exit), and what it wrote to stderr.
    int Parcel(const std::string& flags, const std::string& dataDir, std::string* errors = nullptr) const {
        const std::filesystem::path err = dir / "stderr.txt";
        const std::string command = std::string("env -u DISPLAY ") + PARCEL_BINARY_DIR + "/parcel --headless " +
                                    flags + " --data-dir " + (dir / dataDir).string() + " >" +
                                    (dir / "stdout.txt").string() + " 2>" + err.string();
        const int status = std::system(command.c_str());
        if (errors) {
            std::ifstream in(err);
            errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What parcel --help prints.
    std::string Help() const {
        const std::filesystem::path out = dir / "help.txt";
        const std::string command = std::string(PARCEL_BINARY_DIR) + "/parcel --help > " + out.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The lines of a JSON-lines file, such as the analytics a run wrote.
    static std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string text; std::getline(in, text);)
            if (!text.empty()) lines.push_back(nlohmann::json::parse(text));
        return lines;
    }

    std::filesystem::path dir;
};
