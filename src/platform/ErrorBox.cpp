#include "platform/ErrorBox.h"

#include <iostream>
#include <utility>

namespace platform {

namespace {

void toStandardError(const std::string& caption, const std::string& text) {
    std::cerr << caption << ": " << text << std::endl;
}

ErrorBox::Reporter& reporter() {
    static ErrorBox::Reporter installed = toStandardError;
    return installed;
}

}  // namespace

void ErrorBox::show(const std::string& text) {
    reporter()("Error", text);
}

void ErrorBox::setReporter(Reporter r) {
    reporter() = r ? std::move(r) : Reporter(toStandardError);
}

void ErrorBox::resetReporter() {
    reporter() = toStandardError;
}

}  // namespace platform
