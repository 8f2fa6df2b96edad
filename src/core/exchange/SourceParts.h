#pragma once

#include <QString>
#include <optional>

namespace zitavo {

// What a source split gives: each part only when its step found it, and the number of steps
// that failed (each failure is one "An error occured while uploading" for the user).
struct SourceParts {
    std::optional<QString> source;
    std::optional<QString> year;
    std::optional<QString> issue;
    std::optional<QString> page;
    int failures = 0;
};

} // namespace zitavo
