/*
 * Replaces a leading "~" and the references "$NAME" and "${NAME}" in a file name, in one pass from
 * left to right. ExpandName goes through NameExpansion::Expand, which obeys a process-wide choice
 * kept in an atomic; ExpandWrittenName goes straight to ExpandReferences and may bring values that
 * win over the environment. Both hand a lambda to Expanded, which packs the name, the first
 * problem and its reference into one result. A problem does not stop the pass: that text stays as
 * written and the rest is still expanded.
 */
#include "NameExpansion.hpp"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <vector>
#include <zavrel/files/Files.hpp>

#include "FilePath.hpp"

namespace Zavrel::Files {
namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// An empty HOME counts as unset. The pointer returned belongs to the environment or to this
// thread's buffer, so the caller must copy the text before either changes.
const char* HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    // Thread-safe lookup into a buffer of our own; getpwuid's static one is shared.
    static thread_local std::vector<char> buffer(16384);
    static thread_local struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r returns 0 with `found` null when the user has no entry, so both are tested. An
    // entry too big for the buffer is an error too and ends as "no home directory".
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
        return nullptr;
    }
    return found->pw_dir;
}

std::atomic<NameExpansionChoice> g_choice{NameExpansionChoice::Environment};

// Only the first problem is kept: for "$A/${" with A undefined, the status is kUndefinedVariable
// and the reference "$A"; the later "${" changes neither.
void Note(int& status, int problem, std::string* reference, std::string_view written) {
    if (status != NameExpansion::kExpanded) return;
    status = problem;
    if (reference != nullptr) reference->assign(written);
}

}  // namespace

NameExpansionChoice SetNameExpansion(NameExpansionChoice choice) noexcept {
    // Relaxed order is enough, since the choice guards no other data.
    return g_choice.exchange(choice, std::memory_order_relaxed);
}

// Expanded casts the status straight to NameProblem, so renumbering one enum alone would report
// the wrong problem.
static_assert(static_cast<int>(NameProblem::UndefinedVariable) ==
                  NameExpansion::kUndefinedVariable &&
              static_cast<int>(NameProblem::BrokenSyntax) == NameExpansion::kBrokenSyntax &&
              static_cast<int>(NameProblem::NoHomeDirectory) == NameExpansion::kNoHomeDirectory);

namespace {

// A name as `expand` makes it, with the first problem it met.
template <class Expand>
ExpandedName Expanded(Expand expand) {
    ExpandedName expanded;
    int status = 0;
    expanded.name = expand(status, &expanded.reference);
    expanded.problem = static_cast<NameProblem>(status);
    return expanded;
}

}  // namespace

ExpandedName ExpandName(std::string_view name) {
    return Expanded([name](int& status, std::string* reference) {
        return NameExpansion::Expand(name, status, reference);
    });
}

ExpandedName ExpandWrittenName(std::string_view name, const NameValues& given) {
    return Expanded([name, &given](int& status, std::string* reference) {
        return NameExpansion::ExpandReferences(name, status, reference, &given);
    });
}

std::string NameExpansion::Expand(std::string_view name, int& status, std::string* reference) {
    if (g_choice.load(std::memory_order_relaxed) == NameExpansionChoice::AsTheyStand) {
        status = kExpanded;
        return FilePath::Native(name);
    }
    return ExpandReferences(name, status, reference);
}

std::string NameExpansion::ExpandReferences(std::string_view raw, int& status,
                                            std::string* reference, const NameValues* given) {
    status = kExpanded;
    const std::string name = FilePath::Native(raw);
    std::string out;
    out.reserve(name.size());
    std::size_t i = 0;

    // With the home "/home/u", "~/parts" becomes "/home/u/parts"; the slash is left for the loop
    // to copy. "~bob" and a "~" further on stay as they are.
    if (!name.empty() && name[0] == '~' && (name.size() == 1 || name[1] == '/')) {
        if (const char* home = HomeDirectory(); home != nullptr) {
            out.append(home);
        } else {
            Note(status, kNoHomeDirectory, reference, "~");
            out.push_back('~');
        }
        i = 1;
    }

    while (i < name.size()) {
        const char c = name[i];
        // A "$" at the very end is an ordinary character; past this test name[i + 1] exists.
        if (c != '$' || i + 1 == name.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        std::string_view variable;
        std::size_t next = 0;
        if (name[i + 1] == '{') {
            // In "${DIR}/a" with i = 0, close is 5, the variable is the 3 characters from 2, and
            // next becomes 6.
            const std::size_t close = name.find('}', i + 2);
            variable = close == std::string::npos
                           ? std::string_view()
                           : std::string_view(name).substr(i + 2, close - i - 2);
            bool valid = !variable.empty() && IsNameStart(variable[0]);
            for (const char v : variable) valid = valid && IsNameChar(v);
            if (!valid) {
                // Keep the text as written, and go on after the "${".
                Note(status, kBrokenSyntax, reference, "${");
                out.append("${");
                // Only the "${" is skipped, so what follows is scanned again: in "${A-$B}" the $B
                // is still expanded.
                i += 2;
                continue;
            }
            next = close + 1;
        } else if (IsNameStart(name[i + 1])) {
            // Takes the longest run of name characters: "$DIRx" asks for DIRx, and only "${DIR}x"
            // asks for DIR.
            std::size_t end = i + 2;
            while (end < name.size() && IsNameChar(name[end])) ++end;
            variable = std::string_view(name).substr(i + 1, end - i - 1);
            next = end;
        } else {
            // A "$" that starts no reference is an ordinary character.
            out.push_back(c);
            ++i;
            continue;
        }
        // getenv needs a terminated string, which a view into the name is not.
        const std::string key(variable);
        const auto set = given != nullptr ? given->find(key) : NameValues::const_iterator();
        if (given != nullptr && set != given->end()) {
            // A value is appended as it stands and not scanned again, so a "$" inside it cannot
            // start another expansion. A variable set to nothing expands to nothing, without a
            // problem.
            out.append(set->second);
        } else if (const char* value = std::getenv(key.c_str()); value != nullptr) {
            out.append(value);
        } else {
            Note(status, kUndefinedVariable, reference, std::string_view(name).substr(i, next - i));
            out.append(name, i, next - i);
        }
        i = next;
    }
    return out;
}

}  // namespace Zavrel::Files
