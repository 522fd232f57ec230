#pragma once

// The facts of a reading of a table file in words, and a watch that keeps them: what tests of
// the reader and of its users compare.

#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/files/ReadFacts.hpp>

namespace PlovdexTest {

/// Every fact, in words, so that a difference shows where it is.
inline std::string Described(const Zavrel::Files::ReadFacts& f) {
    std::ostringstream out;
    out << "lines " << f.lines << ", header " << f.header_cells << " cells, cells:";
    for (const auto& [cells, lines] : f.cells_per_line) out << " " << cells << "x" << lines;
    out << ", quotes " << f.quote_lines << ", other separator " << f.other_separator_lines
        << ", latin1 " << f.latin1_lines << ", replaced " << f.replaced_units << " in "
        << f.replaced_lines << ", LF " << f.lf_lines << ", CRLF " << f.crlf_lines
        << (f.last_line_unended ? ", unended" : "") << ", ragged " << f.ragged_lines
        << ", split quotes " << f.split_quote_lines;
    for (const Zavrel::Files::SuspectLine& s : f.suspects) {
        out << "\n  line " << s.line << " at " << s.byte << ": kinds " << s.kinds << ", " << s.cells
            << " cells [" << s.text << "]";
        if (s.quoted_cells != 0) {
            out << " quote at field " << s.quote_field << " [" << s.quoted << "] became "
                << s.quoted_cells;
        }
    }
    for (const Zavrel::Files::ColumnGlance& g : f.glances) {
        out << "\n  column " << g.column << ": " << g.cells << " cells, " << g.non_digits
            << " not starting with a digit:";
        for (const auto& cell : g.first) out << " line " << cell.line << " [" << cell.text << "]";
    }
    return out.str();
}

/// Watches every reading while it lives, and keeps the facts it is given; glances at the
/// columns named `glanced`, when the header has them.
class KeptFacts final : public Zavrel::Files::ReadFactsWatcher,
                        public Zavrel::Files::ReadFactsWatch {
public:
    explicit KeptFacts(char separator = ',', bool all_suspects = false,
                       std::vector<std::string> glanced = {})
        : m_separator(separator),
          m_all(all_suspects),
          m_glanced(std::move(glanced)),
          m_previous(Zavrel::Files::SetReadFactsWatcher(this)) {}
    ~KeptFacts() { Zavrel::Files::SetReadFactsWatcher(m_previous); }
    KeptFacts(const KeptFacts&) = delete;
    KeptFacts& operator=(const KeptFacts&) = delete;

    Zavrel::Files::ReadFactsWatch* Watch(const struct stat&,
                                         Zavrel::Files::ReadFactsWish& wish) noexcept override {
        ++asked;
        wish.separator = m_separator;
        wish.all_suspects = m_all;
        wish.glance = [this](const std::vector<std::string>& names) {
            std::vector<std::size_t> columns;
            for (const std::string& name : m_glanced) {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == name) columns.push_back(i);
                }
            }
            return columns;
        };
        return this;
    }
    void Ended(int status, Zavrel::Files::ReadFacts given) noexcept override {
        ended.push_back(status);
        facts = std::move(given);
    }

    int asked = 0;
    std::vector<int> ended;
    Zavrel::Files::ReadFacts facts;

private:
    char m_separator;
    bool m_all;
    std::vector<std::string> m_glanced;
    Zavrel::Files::ReadFactsWatcher* m_previous;
};

}  // namespace PlovdexTest
