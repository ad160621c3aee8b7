#pragma once
#include <functional>
#include <string>

namespace platform {

// The modal "Error" box. It blocks until dismissed, so tests inject the reporter; the default writes
// "Error: " and the text as one line to standard error. A null reporter restores the default.
class ErrorBox {
public:
    using Reporter = std::function<void(const std::string& caption, const std::string& text)>;
    static void show(const std::string& text);
    static void setReporter(Reporter reporter);
    static void resetReporter();
    static void toStandardError(const std::string& caption, const std::string& text);  // the default
};

}  // namespace platform
