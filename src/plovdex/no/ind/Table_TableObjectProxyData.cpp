#include <algorithm>
#include <atomic>
#include <cstddef>
#include <map>
#include <plovdex/no/ind/Table_CacheLineApart.hpp>
#include <plovdex/no/ind/Table_NumberReader.hpp>
#include <plovdex/no/ind/Table_OperatorSelection.hpp>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/system/Progress.hpp>

namespace Zavrel::Table {

using OperatorSelection::Operator;

namespace {

// The host's multimap may take the number of entries ahead; use that where it can.
template <class Index>
void ReserveEntries(Index& index, std::size_t count) {
    if constexpr (requires { index.reserve(count); }) index.reserve(count);
}

// The column cache's ordering, on texts held as bytes.
struct NoCaseLess {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return UString::BytewiseComparatorNoCase::CompareBytes(a, b) < 0;
    }
};

}  // namespace

TableObjectProxyData::TableObjectProxyData() = default;

TableObjectProxyData::TableObjectProxyData(UString title, const UStringVector& columns,
                                           const RowVector& rows)
    : m_title(std::move(title)), m_columns(columns), m_rows(rows) {}

TableObjectProxyData::TableObjectProxyData(UString title, UStringVector&& columns,
                                           RowStore&& rows) noexcept
    : m_title(std::move(title)), m_columns(std::move(columns)), m_rows(std::move(rows)) {}

TableObjectProxyData::TableObjectProxyData(const TableObjectProxyData& other) = default;

TableObjectProxyData::TableObjectProxyData(TableObjectProxyData&& other) noexcept = default;

TableObjectProxyData& TableObjectProxyData::operator=(const TableObjectProxyData& other) {
    if (this != &other) {
        m_title = other.m_title;
        m_columns = other.m_columns;
        m_rows = other.m_rows;
        m_columnData = other.m_columnData;
        m_pendingColumns = other.m_pendingColumns;
    }
    return *this;
}

TableObjectProxyData& TableObjectProxyData::operator=(TableObjectProxyData&& other) noexcept {
    if (this != &other) {
        m_title = std::move(other.m_title);
        m_columns = std::move(other.m_columns);
        m_rows = std::move(other.m_rows);
        m_columnData = std::move(other.m_columnData);
        m_pendingColumns = std::move(other.m_pendingColumns);
        other.m_pendingColumns.clear();
    }
    return *this;
}

TableObjectProxyData::~TableObjectProxyData() = default;

UString TableObjectProxyData::GetTitle() const { return m_title; }

void TableObjectProxyData::SetTitle(UString title) { m_title = std::move(title); }

UStringVector TableObjectProxyData::GetColumns() const { return m_columns; }

void TableObjectProxyData::SetColumns(const UStringVector& columns) {
    FillPendingIndexes();
    m_columns = columns;
}

void TableObjectProxyData::SetColumns(UStringVector&& columns) {
    FillPendingIndexes();
    m_columns = std::move(columns);
}

RowVector TableObjectProxyData::GetRows() const { return m_rows.ToRows(); }

void TableObjectProxyData::SetRows(const RowVector& rows) {
    RowStore store(rows);
    FillPendingIndexes();
    m_rows = std::move(store);
}

void TableObjectProxyData::SetRows(RowStore&& rows) {
    FillPendingIndexes();
    m_rows = std::move(rows);
}

RowsStrings TableObjectProxyData::GetRowsStrings() const {
    RowsStrings result;
    result.reserve(m_rows.size());
    m_rows.ForEachCells(0, m_rows.size(), [&result](std::size_t, const CellsView& cells) {
        result.emplace_back(cells.begin(), cells.end());
    });
    return result;
}

void TableObjectProxyData::SetRowsStrings(RowsStrings rows) {
    PackedRows packed;
    for (const UStringVector& cells : rows) packed.Add(cells);
    RowStore newRows = packed.Finish();
    FillPendingIndexes();
    m_rows = std::move(newRows);
}

void TableObjectProxyData::UpdateTableColumnData() {
    if (!m_columnData.empty()) return;
    // Built aside and swapped in, so a failure half way leaves the cache not built.
    ColumnCache cache;
    ColumnPositions pending;
    // Among header names equal ignoring case the leftmost keeps the entry, so only the columns
    // that own an entry are indexed at all.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (cache.try_emplace(m_columns[c].trim()).second) pending.push_back(c);
    }
    m_columnData = std::move(cache);
    m_pendingColumns = std::move(pending);
}

void TableObjectProxyData::ClearTableColumnData() {
    m_columnData.clear();
    m_pendingColumns.clear();
}

namespace {

// The position among `pending` of the column whose trimmed header name is `key`, or null.
const std::size_t* PendingPosition(
    const UStringVector& columns,
    const std::vector<std::size_t, Memory::SMAlloc<std::size_t>>& pending, const UString& key) {
    for (const std::size_t& c : pending) {
        if (UString::BytewiseComparatorNoCase::CompareBytes(UString::TrimmedView(columns[c].view()),
                                                            key.view()) == 0) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

ColumnIndex* TableObjectProxyData::FindColumnIndex(const UString& name) {
    const auto found = m_columnData.find(name);
    if (found == m_columnData.end()) return nullptr;
    if (const std::size_t* c = PendingPosition(m_columns, m_pendingColumns, found->first)) {
        FillIndexes(ColumnPositions{*c});
    }
    return &found->second;
}

namespace {
// The fewest rows of a column worth a part of their own: fewer are walked faster than a thread
// is woken.
constexpr std::size_t kSmallestPart = std::size_t{1} << 14;
}  // namespace

std::size_t TableObjectProxyData::RowsPerPart() const noexcept {
    return System::Parallel::RangeSize(m_rows.size(), kSmallestPart);
}

std::size_t TableObjectProxyData::ColumnParts(const UString& name) const {
    const auto found = m_columnData.find(name);
    if (found == m_columnData.end()) return 0;
    // A filled index is walked whole on one thread: its entries come in no row order.
    if (PendingPosition(m_columns, m_pendingColumns, found->first) == nullptr) return 1;
    return std::max<std::size_t>(1, (m_rows.size() + RowsPerPart() - 1) / RowsPerPart());
}

template <class Visit>
void TableObjectProxyData::ForEachColumnEntryInParts(const UString& name, Visit visit) {
    const auto found = m_columnData.find(name);
    if (found == m_columnData.end()) return;
    const std::size_t* pending = PendingPosition(m_columns, m_pendingColumns, found->first);
    if (pending == nullptr) {
        found->second.for_each_unordered([&visit](const auto& entry) {
            visit(std::size_t{0}, entry.first.view(), entry.second);
        });
        System::Progress::Add(System::Progress::Measure::RowsCompared, found->second.size());
        return;
    }
    const std::size_t c = *pending;
    const std::size_t size = RowsPerPart();
    System::Parallel::For(ColumnParts(name), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part) {
            const std::size_t first = part * size;
            const std::size_t last = std::min(m_rows.size(), first + size);
            m_rows.ForEachCells(first, last, [&](std::size_t row, const CellsView& cells) {
                std::string_view cell;
                if (cells.Find(c, cell)) {
                    visit(part, UString::TrimmedView(cell), static_cast<int>(row));
                }
            });
            System::Progress::Add(System::Progress::Measure::RowsCompared, last - first);
        }
    });
}

void TableObjectProxyData::FillIndexes(const ColumnPositions& columns) {
    // Filled aside and moved in, so a failure half way leaves them pending.
    std::vector<ColumnIndex, Memory::SMAlloc<ColumnIndex>> filled(columns.size());
    for (ColumnIndex& index : filled) ReserveEntries(index, m_rows.size());
    // Row by row: each index still receives its rows in ascending order.
    m_rows.ForEachCells(0, m_rows.size(), [&](std::size_t row, const CellsView& cells) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            std::string_view cell;
            if (cells.Find(columns[k], cell)) {
                filled[k].emplace(UString(UString::TrimmedView(cell)), static_cast<int>(row));
            }
        }
    });
    for (std::size_t k = 0; k < columns.size(); ++k) {
        m_columnData.find(m_columns[columns[k]].trim())->second = std::move(filled[k]);
        std::erase(m_pendingColumns, columns[k]);
    }
}

void TableObjectProxyData::FillPendingIndexes() {
    if (!m_pendingColumns.empty()) FillIndexes(ColumnPositions(m_pendingColumns));
}

namespace {

// Calls visit(first, last) for each run of entries whose keys are equal ignoring case, in index
// order. The index is ordered, so a run ends at the first key that the run's first key is less
// than: one pass, no search.
template <class Visit>
void ForEachRunOfEqualTexts(const ColumnIndex& index, Visit visit) {
    const UString::BytewiseComparatorNoCase less;
    auto first = index.begin();
    while (first != index.end()) {
        auto last = first;
        while (last != index.end() && !less(first->first, last->first)) ++last;
        visit(first, last);
        first = last;
    }
}

}  // namespace

bool TableObjectProxyData::GetColumn(UString name, UStringVector& cells) {
    const ColumnIndex* const column = FindColumnIndex(name);
    if (column == nullptr) return false;
    const ColumnIndex& index = *column;

    // One slot per row index: each row gets the text of the first entry of its run, and a row
    // already given a text keeps it.
    int highestRow = -1;
    for (const auto& entry : index) highestRow = std::max(highestRow, entry.second);
    std::vector<const UString*, Memory::SMAlloc<const UString*>> textOfRow(
        static_cast<std::size_t>(highestRow + 1), nullptr);
    std::size_t found = 0;
    ForEachRunOfEqualTexts(index, [&](auto first, auto last) {
        const UString& text = first->first;
        for (; first != last; ++first) {
            const UString*& slot = textOfRow[static_cast<std::size_t>(first->second)];
            if (slot == nullptr) {
                slot = &text;
                ++found;
            }
        }
    });
    cells.reserve(cells.size() + found);
    for (const UString* text : textOfRow) {
        if (text != nullptr) cells.push_back(*text);
    }
    return true;
}

bool TableObjectProxyData::GetRowsForColumnValue(int rowCount, UString column, UString op,
                                                 UString value, RowSelection& selection) {
    RowIndexes rows;
    const bool result =
        GetRowsForColumnValue(rowCount, std::move(column), std::move(op), std::move(value), rows);
    for (const int row : rows) selection.emplace_hint(selection.end(), row);
    return result;
}

bool TableObjectProxyData::GetRowsForColumnValue(int rowCount, UString column, UString op,
                                                 UString value, RowIndexes& selection) {
    const UString name = column.trim();
    if (m_columnData.find(name) == m_columnData.end()) return false;
    // Numbers only when the value and every cell read as numbers; the first cell that does not
    // makes the whole column compare as text for this call.
    double number = 0.0;
    if (NumberReader().Read(value, number) &&
        GetRowsOnNumericCompare(rowCount, name, op, number, selection)) {
        return selection.empty() ? op != "Equal" : true;
    }
    return GetRowsOnLexicographicCompare(rowCount, name, op, value, selection);
}

namespace {

// The rows each part of a column found (rowsOf(part)), joined in part order: ascending when
// each part's are. The parts are copied into their places at once, on the host's threads (a
// filter of millions of rows would otherwise copy them all on one), and each part's rows are
// let go of once copied.
template <class Parts, class RowsOf>
RowIndexes Joined(Parts& parts, RowsOf rowsOf) {
    std::vector<std::size_t, Memory::SMAlloc<std::size_t>> starts(parts.size() + 1, 0);
    for (std::size_t p = 0; p < parts.size(); ++p) {
        starts[p + 1] = starts[p] + rowsOf(parts[p]).size();
    }
    if (parts.size() == 1) return std::move(rowsOf(parts[0]));
    RowIndexes rows(starts.back());
    System::Parallel::For(parts.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t p = begin; p < end; ++p) {
            RowIndexes& found = rowsOf(parts[p]);
            std::copy(found.begin(), found.end(),
                      rows.begin() + static_cast<std::ptrdiff_t>(starts[p]));
            found = RowIndexes();
        }
    });
    return rows;
}

}  // namespace

bool TableObjectProxyData::GetRowsOnNumericCompare(int rowCount, const UString& name,
                                                   const UString& op, double value,
                                                   RowIndexes& selection) {
    Operator which{};
    const bool known = OperatorSelection::OperatorNamed(op, which);
    const NumberReader reader;
    const std::less<double> less;
    // Each part remembers the text it read last: a text equal to it is not read again.
    struct Part {
        RowIndexes taken;
        std::string_view previousKey;
        double previousNumber = 0.0;
        bool havePrevious = false;
    };
    PartsApart<Part> parts(ColumnParts(name));
    std::atomic<bool> allNumbers{true};
    ForEachColumnEntryInParts(name, [&](std::size_t p, std::string_view key, int row) {
        if (!allNumbers.load(std::memory_order_relaxed)) return;
        Part& part = parts[p].value;
        if (!part.havePrevious || part.previousKey != key) {
            if (!reader.Read(key, part.previousNumber)) {
                allNumbers.store(false, std::memory_order_relaxed);
                return;
            }
            part.previousKey = key;
            part.havePrevious = true;
        }
        if (known && OperatorSelection::Takes(which, less, part.previousNumber, value)) {
            part.taken.push_back(row);
        }
    });
    if (!allNumbers) return false;
    if (known) {
        const auto takenOf = [](CacheLineApart<Part>& part) -> RowIndexes& {
            return part.value.taken;
        };
        selection = OperatorSelection::Selected(which, rowCount, Joined(parts, takenOf));
    }
    return true;
}

bool TableObjectProxyData::GetRowsOnLexicographicCompare(int rowCount, const UString& name,
                                                         const UString& op, const UString& value,
                                                         RowIndexes& selection) {
    Operator which{};
    if (!OperatorSelection::OperatorNamed(op, which)) return true;
    const auto found = m_columnData.find(name);
    RowIndexes taken;
    if (PendingPosition(m_columns, m_pendingColumns, found->first) == nullptr &&
        found->second.is_ordered()) {
        // An index something has put in text order is searched instead of walked.
        taken = OperatorSelection::RowsInOrderedIndex(which, value, found->second);
    } else {
        const NoCaseLess less;
        const std::string_view text = value.view();
        PartsApart<RowIndexes> parts(ColumnParts(name));
        ForEachColumnEntryInParts(name, [&](std::size_t p, std::string_view key, int row) {
            if (OperatorSelection::Takes(which, less, key, text)) parts[p].value.push_back(row);
        });
        taken = Joined(parts,
                       [](CacheLineApart<RowIndexes>& part) -> RowIndexes& { return part.value; });
    }
    if (which == Operator::Equal && taken.empty()) return false;
    selection = OperatorSelection::Selected(which, rowCount, std::move(taken));
    return true;
}

bool TableObjectProxyData::GroupTableRowsByColumn(UString column, RowGroups& groups,
                                                  UStringVector& values) {
    const std::size_t partCount = ColumnParts(column);
    if (partCount == 0) return false;
    // A grouped column has few distinct texts, so one pass gathering the entries under their
    // text costs less than putting the whole index in text order. The texts are the cells'
    // own bytes, which stay put while the record is unchanged.
    struct Group {
        std::string_view text;  // the text of the group's lowest row
        int lowestRow = 0;
        RowGroup rows;
    };
    using GroupsByText = std::map<std::string_view, Group, NoCaseLess,
                                  Memory::SMAlloc<std::pair<const std::string_view, Group>>>;
    // Most rows repeat a text some row before them had byte for byte; a hash lookup finds its
    // group faster than the ordered, case-ignoring search. Only the first texts are kept there,
    // so a column of mostly distinct texts does not pay for a second map of them all.
    constexpr std::size_t kRememberedTexts = 4096;
    using SeenTexts = std::unordered_map<
        std::string_view, GroupsByText::iterator, std::hash<std::string_view>, std::equal_to<>,
        Memory::SMAlloc<std::pair<const std::string_view, GroupsByText::iterator>>>;
    struct Part {
        GroupsByText byText;
        SeenTexts seen;
    };
    std::vector<Part, Memory::SMAlloc<Part>> parts(partCount);
    ForEachColumnEntryInParts(column, [&](std::size_t p, std::string_view text, int row) {
        Part& part = parts[p];
        GroupsByText::iterator at;
        if (const auto known = part.seen.find(text); known != part.seen.end()) {
            at = known->second;
        } else {
            at = part.byText.lower_bound(text);
            if (at == part.byText.end() || part.byText.key_comp()(text, at->first)) {
                at = part.byText.emplace_hint(at, text, Group{text, row, {}});
            }
            if (part.seen.size() < kRememberedTexts) part.seen.emplace(text, at);
        }
        if (row < at->second.lowestRow) {
            at->second.text = text;
            at->second.lowestRow = row;
        }
        at->second.rows.push_back(row);
    });
    // The parts stand in row order: a group's rows in a later part follow those in earlier
    // ones, and its text is that of the earliest part that has the group.
    GroupsByText merged = std::move(parts.front().byText);
    for (std::size_t p = 1; p < parts.size(); ++p) {
        for (auto& [text, group] : parts[p].byText) {
            const auto at = merged.lower_bound(text);
            if (at == merged.end() || merged.key_comp()(text, at->first)) {
                merged.emplace_hint(at, text, std::move(group));
            } else {
                at->second.rows.insert(at->second.rows.end(), group.rows.begin(), group.rows.end());
            }
        }
        parts[p] = Part();
    }
    for (auto& [text, group] : merged) {
        if (!std::is_sorted(group.rows.begin(), group.rows.end())) {
            std::sort(group.rows.begin(), group.rows.end());
        }
        values.emplace_back(group.text);
        groups.push_back(std::move(group.rows));
    }
    return true;
}

}  // namespace Zavrel::Table
