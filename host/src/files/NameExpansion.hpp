#pragma once

#include <string>
#include <string_view>
#include <zavrel/files/Files.hpp>

namespace Zavrel::Files {

/// Expands environment references in a file name.
///
/// `$NAME` (letters, digits, underscores, not starting with a digit) and `${NAME}` take the
/// variable's value; a leading `~` followed by the end or a separator becomes the home
/// directory ($HOME, else the password database). "\" separators become "/" first, so a name
/// whose "/" a caller turned into "\" expands the same. A reference to an undefined variable,
/// an unterminated or empty `${`, or a `~` without a home directory is left as written, so the
/// name still shows what was asked for; the status then tells which problem came first.
/// Expand does so under the embedder's choice (SetNameExpansion), ExpandReferences always.
class NameExpansion {
public:
    enum Status : int {
        kExpanded = 0,
        kUndefinedVariable = 1,
        kBrokenSyntax = 2,
        kNoHomeDirectory = 3,
    };

    /// The expanded name; `status` gets the first problem met, or kExpanded, and `reference`
    /// (when given) the reference it was met at, as written: "$PARTS", "${", "~".
    /// Under the choice AsTheyStand, the name as it stands but for its separators.
    static std::string Expand(std::string_view name, int& status, std::string* reference = nullptr);

    /// The same whatever the choice.
    static std::string ExpandReferences(std::string_view name, int& status,
                                        std::string* reference = nullptr,
                                        const NameValues* given = nullptr);
};

}  // namespace Zavrel::Files
