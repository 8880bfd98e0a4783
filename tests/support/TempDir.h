#pragma once
// A temporary folder of the running test's own, made on first use. Runs of
// the same test at once (the suite in several checkouts, a repeat run beside
// the full suite) each get theirs: the folders sit under one per process,
// which goes when the process ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline std::filesystem::path TestTempDir() {
    struct ProcessRoot {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("parcel-tests-" + std::to_string(::getpid()));
        ~ProcessRoot() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const ProcessRoot root;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : test)
        if (c == '/') c = '_';
    const std::filesystem::path dir = root.path / test;
    std::filesystem::create_directories(dir);
    return dir;
}
