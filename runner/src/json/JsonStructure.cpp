#include "json/JsonStructure.hpp"

#include <unordered_map>
#include <vector>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel::Runner {
namespace {

namespace Utf8 = ::Zavrel::Text;

// The keys of one open object. Most objects have a few, searched in order; one with many
// (the outputs of a large graph) gets an index too.
class KeySet {
public:
    // The offset of an earlier equal key, or npos after recording this one.
    std::size_t Insert(std::string key, std::size_t offset) {
        if (!m_index.empty()) {
            const auto [at, added] = m_index.emplace(std::move(key), offset);
            return added ? std::string_view::npos : at->second;
        }
        for (const auto& [earlier, where] : m_keys) {
            if (earlier == key) return where;
        }
        m_keys.emplace_back(std::move(key), offset);
        if (m_keys.size() > kLinear) {
            for (auto& [name, where] : m_keys) m_index.emplace(std::move(name), where);
            m_keys.clear();
        }
        return std::string_view::npos;
    }

private:
    static constexpr std::size_t kLinear = 16;
    std::vector<std::pair<std::string, std::size_t>> m_keys;
    std::unordered_map<std::string, std::size_t> m_index;
};

struct Level {
    bool is_object;
    bool expect_key;  // objects: the next string is a key
    KeySet keys;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hex digits at text[i], or -1.
long Hex4(std::string_view text, std::size_t i) {
    if (i + 4 > text.size()) return -1;
    long value = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const int digit = HexValue(text[k]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Walks the string whose opening quote is at text[i]; returns the offset after its closing
// quote (text.size() when it has none). With `decoded`, its value is appended there.
std::size_t SkipString(std::string_view text, std::size_t i, std::string* decoded) {
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') return i + 1;
        if (c != '\\') {
            if (decoded) decoded->push_back(c);
            continue;
        }
        if (++i >= text.size()) break;
        if (!decoded) continue;
        switch (text[i]) {
            case 'b':
                decoded->push_back('\b');
                break;
            case 'f':
                decoded->push_back('\f');
                break;
            case 'n':
                decoded->push_back('\n');
                break;
            case 'r':
                decoded->push_back('\r');
                break;
            case 't':
                decoded->push_back('\t');
                break;
            case 'u': {
                const long unit = Hex4(text, i + 1);
                if (unit < 0) break;
                i += 4;
                auto cp = static_cast<char32_t>(unit);
                if (Utf8::IsHighSurrogate(cp) && i + 2 < text.size() && text[i + 1] == '\\' &&
                    text[i + 2] == 'u') {
                    const long low = Hex4(text, i + 3);
                    if (low >= 0 && Utf8::IsLowSurrogate(static_cast<char32_t>(low))) {
                        cp = Utf8::CombineSurrogates(cp, static_cast<char32_t>(low));
                        i += 6;
                    }
                }
                Utf8::AppendUtf8(*decoded, cp);
                break;
            }
            default:
                decoded->push_back(text[i]);
                break;  // \" \\ \/
        }
    }
    return text.size();
}

}  // namespace

JsonStructure ScanJsonStructure(std::string_view text, int max_depth) {
    JsonStructure found;
    std::vector<Level> levels;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            Level* level = levels.empty() ? nullptr : &levels.back();
            if (level && level->is_object && level->expect_key && !found.duplicate) {
                std::string key;
                const std::size_t end = SkipString(text, i, &key);
                const std::size_t earlier = level->keys.Insert(key, i);
                if (earlier != std::string_view::npos) {
                    found.duplicate = JsonStructure::DuplicateKey{std::move(key), earlier, i};
                }
                level->expect_key = false;
                i = end;
            } else {
                if (level && level->is_object) level->expect_key = false;
                i = SkipString(text, i, nullptr);
            }
            continue;
        }
        if (c == '{' || c == '[') {
            if (static_cast<int>(levels.size()) >= max_depth) {
                found.too_deep_at = i;
                return found;
            }
            levels.push_back(Level{c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!levels.empty()) levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().is_object) {
            levels.back().expect_key = true;
        }
        ++i;
    }
    return found;
}

}  // namespace Zavrel::Runner
