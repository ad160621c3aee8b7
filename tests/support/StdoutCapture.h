#pragma once
// Runs a callable with standard output captured and returns what it wrote.
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace testsupport {

template <typename F>
std::string capturedStdout(F&& body) {
    testing::internal::CaptureStdout();
    std::forward<F>(body)();
    return testing::internal::GetCapturedStdout();
}

}  // namespace testsupport
