/*
 * Routes error messages to a reporter held in the shared runtime state, with writing one line to
 * standard error as the default.
 */
#include "platform/ErrorBox.h"

#include <iostream>
#include <utility>

#include "platform/Runtime.h"

namespace platform {

namespace {

ErrorBox::Reporter& reporter() {
    return runtime().reporter;
}

}  // namespace

void ErrorBox::toStandardError(const std::string& caption, const std::string& text) {
    std::cerr << caption << ": " << text << std::endl;
}

void ErrorBox::show(const std::string& text) {
    reporter()("Error", text);
}

void ErrorBox::setReporter(Reporter r) {
    // An empty function is replaced by the default, so show() never calls an empty std::function.
    reporter() = r ? std::move(r) : Reporter(toStandardError);
}

void ErrorBox::resetReporter() {
    reporter() = toStandardError;
}

}  // namespace platform
