#include <algorithm>
#include <plovdex/no/ind/Table_RowStore.hpp>
#include <utility>
#include <zavrel/system/Parallel.hpp>

namespace Zavrel::Table {

RowStore::RowStore(const RowVector& rows) {
    for (const RowObjectProxyData& row : rows) Append(row);
}

RowStore::RowStore(const RowStore& other)
    : m_runs(other.m_runs), m_places(other.m_places), m_rows(other.m_rows) {
    // The copied runs carry bare pointers, so each needs a hold of its own to match its later
    // Release.
    for (const Run& run : m_runs) {
        if (run.block != nullptr) run.block->Retain();
    }
}

RowStore::RowStore(RowStore&& other) noexcept
    : m_runs(std::move(other.m_runs)),
      m_places(std::move(other.m_places)),
      m_rows(std::exchange(other.m_rows, 0)) {
    // With no runs left, other's destructor releases nothing that now belongs here.
    other.m_runs.clear();
    other.m_places.clear();
}

RowStore& RowStore::operator=(const RowStore& other) {
    // The copy is completed first, so a failed allocation leaves this store as it was.
    if (this != &other) *this = RowStore(other);
    return *this;
}

RowStore& RowStore::operator=(RowStore&& other) noexcept {
    if (this != &other) {
        ReleaseRuns();
        m_runs = std::move(other.m_runs);
        m_places = std::move(other.m_places);
        m_rows = std::exchange(other.m_rows, 0);
        other.m_runs.clear();
        other.m_places.clear();
    }
    return *this;
}

RowStore::~RowStore() { ReleaseRuns(); }

void RowStore::ReleaseRuns() noexcept {
    // The blocks this store held last go in three steps: let go of here, their pages given
    // back to the system on the host's threads, and then freed here, quickly.
    std::size_t kept = 0;
    for (Run& run : m_runs) {
        if (run.block != nullptr) run.block = run.block->ReleaseKept();
        if (run.block != nullptr) ++kept;
    }
    if (kept > 1) {
        System::Parallel::For(m_runs.size(), System::Parallel::RangeSize(m_runs.size(), 1),
                              [this](std::size_t begin, std::size_t end) noexcept {
                                  for (std::size_t k = begin; k < end; ++k) {
                                      if (m_runs[k].block != nullptr) {
                                          m_runs[k].block->GiveBackPages();
                                      }
                                  }
                              });
    }
    for (const Run& run : m_runs) {
        if (run.block != nullptr) CellBlock::Free(run.block);
    }
}

void RowStore::clear() noexcept {
    ReleaseRuns();
    m_runs.clear();
    m_places.clear();
    m_rows = 0;
}

// Finds the first run starting after the row and steps back one. With runs starting at 0, 5 and 9,
// row 5 stops at the third run and gives index 1. The store must not be empty.
std::size_t RowStore::RunOf(std::size_t row) const noexcept {
    const auto after =
        std::upper_bound(m_runs.begin(), m_runs.end(), row,
                         [](std::size_t r, const Run& run) noexcept { return r < run.firstRow; });
    return static_cast<std::size_t>(after - m_runs.begin()) - 1;
}

RowObjectProxyData RowStore::operator[](std::size_t row) const noexcept {
    const Run& run = m_runs[RunOf(row)];
    return RowObjectProxyData(run.block, PlaceOf(run, row - run.firstRow));
}

// Takes no hold, unlike operator[], so the view is good only while the block lives.
CellsView RowStore::CellsOf(std::size_t row) const noexcept {
    const Run& run = m_runs[RunOf(row)];
    return run.block != nullptr ? run.block->Cells(PlaceOf(run, row - run.firstRow)) : CellsView();
}

const AssocVector& RowStore::AssocsOf(std::size_t row) const noexcept {
    const Run& run = m_runs[RunOf(row)];
    return run.block != nullptr ? run.block->Assocs(PlaceOf(run, row - run.firstRow))
                                : CellBlock::NoAssocs();
}

std::optional<Rule::RowSource> RowStore::SourceOf(std::size_t row) const {
    const Run& run = m_runs[RunOf(row)];
    return run.block != nullptr ? run.block->SourceOf(PlaceOf(run, row - run.firstRow))
                                : std::nullopt;
}

RowVector RowStore::ToRows() const {
    RowVector rows;
    rows.reserve(m_rows);
    for (const Run& run : m_runs) {
        for (std::uint32_t k = 0; k < run.count; ++k) rows.emplace_back(run.block, PlaceOf(run, k));
    }
    return rows;
}

// Places 4, 5, 9 of one block give a run of two and a new run for 9. Places 7, 3, 8 give one run
// listing all three, since the run had one row when the order broke. Only the last run grows, so
// its listed places stay together at the end of m_places.
void RowStore::Append(const CellBlock* block, std::uint32_t place) {
    if (!m_runs.empty() && m_runs.back().block == block) {
        Run& last = m_runs.back();
        // Rows without a block have no place to record, so counting them is enough.
        if (block == nullptr) {
            ++last.count;
            ++m_rows;
            return;
        }
        if (last.slot == kInOrder) {
            if (place == last.firstPlace + last.count) {
                ++last.count;
                ++m_rows;
                return;
            }
            // A run of one row turns into a run of places, so that rows picked one by one out
            // of a block make one run, not one each.
            if (last.count == 1) {
                m_places.push_back(last.firstPlace);
                last.slot = m_places.size() - 1;
            }
        }
        if (last.slot != kInOrder) {
            m_places.push_back(place);
            ++last.count;
            ++m_rows;
            return;
        }
    }
    // Only a new run takes a hold; the rows that later extend it add none.
    m_runs.push_back(Run{block, m_rows, kInOrder, place, 1});
    if (block != nullptr) block->Retain();
    ++m_rows;
}

void RowStore::AppendBlock(const CellBlock* block) {
    // An empty run would break the iterator, which steps over one run at most.
    if (block == nullptr || block->Rows() == 0) return;
    m_runs.push_back(Run{block, m_rows, kInOrder, 0, block->Rows()});
    block->Retain();
    m_rows += block->Rows();
}

void RowStore::Append(RowStore&& rows) {
    if (rows.m_runs.empty()) return;
    const std::size_t slotBase = m_places.size();
    m_places.insert(m_places.end(), rows.m_places.begin(), rows.m_places.end());
    // With the room made beforehand, no push_back can fail after some holds have been copied over.
    m_runs.reserve(m_runs.size() + rows.m_runs.size());
    for (Run run : rows.m_runs) {
        // Rebased on the counts from before the join: onto 10 rows and 4 places, a run with
        // firstRow 3 and slot 2 becomes 13 and 6.
        run.firstRow += m_rows;
        if (run.slot != kInOrder) run.slot += slotBase;
        m_runs.push_back(run);  // the run's hold on its block moves with it
    }
    m_rows += rows.m_rows;
    rows.m_runs.clear();
    rows.m_places.clear();
    rows.m_rows = 0;
}

RowStore RowStore::Pick(std::span<const int> rows) const {
    // Many rows are picked in parts at once, on the host's threads, and the parts joined.
    constexpr std::size_t kSmallestPart = std::size_t{1} << 16;
    const std::size_t size = System::Parallel::RangeSize(rows.size(), kSmallestPart);
    if (size < rows.size()) {
        const std::size_t count = (rows.size() + size - 1) / size;
        std::vector<RowStore, Memory::SMAlloc<RowStore>> parts(count);
        System::Parallel::For(count, 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                parts[k] =
                    PickInTurn(rows.subspan(k * size, std::min(size, rows.size() - k * size)));
            }
        });
        return Joined(parts);
    }
    return PickInTurn(rows);
}

RowStore RowStore::Joined(std::span<RowStore> parts) {
    // Each part's runs and places go to where they lie in the whole, found first, and are
    // copied there at once, on the host's threads: room made once, and no part copied by one
    // thread alone after the others are done.
    struct Base {
        std::size_t row = 0;
        std::size_t run = 0;
        std::size_t place = 0;
    };
    std::vector<Base, Memory::SMAlloc<Base>> bases(parts.size() + 1);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        bases[k + 1] = Base{bases[k].row + parts[k].m_rows, bases[k].run + parts[k].m_runs.size(),
                            bases[k].place + parts[k].m_places.size()};
    }
    RowStore joined;
    joined.m_runs.resize(bases.back().run);
    joined.m_places.resize(bases.back().place);
    joined.m_rows = bases.back().row;
    System::Parallel::For(parts.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            RowStore& part = parts[k];
            const Base& base = bases[k];
            for (std::size_t r = 0; r < part.m_runs.size(); ++r) {
                Run run = part.m_runs[r];
                run.firstRow += base.row;
                if (run.slot != kInOrder) run.slot += base.place;
                joined.m_runs[base.run + r] = run;  // the run's hold on its block moves with it
            }
            std::copy(part.m_places.begin(), part.m_places.end(),
                      joined.m_places.begin() + static_cast<std::ptrdiff_t>(base.place));
            // The part's room goes here too, not on one thread when the parts go.
            decltype(part.m_runs)().swap(part.m_runs);
            decltype(part.m_places)().swap(part.m_places);
            part.m_rows = 0;
        }
    });
    return joined;
}

RowStore RowStore::PickInTurn(std::span<const int> rows) const {
    RowStore picked;
    // A first estimate only: picks that alternate between blocks make more runs than this.
    picked.m_runs.reserve(std::min(rows.size(), m_runs.size()) + 1);
    // A place for every row at most; the room rows picked in order leave unused is never
    // touched.
    picked.m_places.reserve(rows.size());
    std::size_t run = 0;
    for (const int index : rows) {
        // Indices are not checked here; each must lie between 0 and the row count less one.
        const auto row = static_cast<std::size_t>(index);
        // Picked rows mostly come in ascending order, so the run of the last one is tried first.
        if (run >= m_runs.size() || row < m_runs[run].firstRow ||
            row >= m_runs[run].firstRow + m_runs[run].count) {
            run = RunOf(row);
        }
        const Run& at = m_runs[run];
        picked.Append(at.block, PlaceOf(at, row - at.firstRow));
    }
    return picked;
}

namespace {
// Large enough that a table is a few blocks, small enough that a block is quickly made.
constexpr std::size_t kPackedBlockBytes = std::size_t{4} << 20;
}  // namespace

void PackedRows::EndRow(const AssocVector& assocs) {
    m_block.EndRow(assocs);
    // Tested after a whole row, so no row is split between blocks and a block may pass the limit
    // by its last row.
    if (m_block.TextBytes() >= kPackedBlockBytes) Seal();
}

void PackedRows::Seal() {
    // The local reference keeps the block alive until AppendBlock has taken its own hold; a block
    // without rows is dropped there.
    const CellBlock::Ref block = m_block.Finish();
    m_rows.AppendBlock(block.Get());
}

RowStore PackedRows::Finish() {
    // Brings in the rows gathered since the last full block.
    Seal();
    return std::move(m_rows);
}

RowObjectProxyData RowStore::const_iterator::operator*() const noexcept {
    const Run& run = m_store->m_runs[m_run];
    return RowObjectProxyData(run.block, m_store->PlaceOf(run, m_row - run.firstRow));
}

CellsView RowStore::const_iterator::Cells() const noexcept {
    const Run& run = m_store->m_runs[m_run];
    return run.block != nullptr ? run.block->Cells(m_store->PlaceOf(run, m_row - run.firstRow))
                                : CellsView();
}

RowStore::const_iterator& RowStore::const_iterator::operator++() noexcept {
    ++m_row;
    const Run& run = m_store->m_runs[m_run];
    // One step is enough because no run is empty. After the last row m_run equals the number of
    // runs, so an end iterator must not be read or advanced.
    if (m_row >= run.firstRow + run.count) ++m_run;
    return *this;
}

}  // namespace Zavrel::Table
