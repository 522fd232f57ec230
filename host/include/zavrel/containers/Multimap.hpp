#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel {

/// The host's ordered multimap. Entries with equal keys always stay in insertion order.
///
/// Callers use only: insert(value), emplace(key, value), begin/end, size, empty, clear, find,
/// count, lower_bound, upper_bound, equal_range, for_each_unordered and is_ordered, and never
/// keep an iterator across an insertion; that subset leaves the host free to choose the
/// representation. Insertions return nothing, and an entry is a std::pair<Key, T> whose key a
/// caller never changes in place.
///
/// Entries are kept in one vector in insertion order and put in key order, stably, by the
/// first walk or lookup after an insertion. Filling a multimap costs one sort when it is first
/// read, and one that is never read costs no ordering at all. The first lookup after an
/// insertion merges the new entries into the whole vector, so fill first and read afterwards;
/// alternating single insertions and lookups costs a pass over all entries each time. Because
/// a lookup may order the entries, lookups on one multimap must not run on several threads at
/// once.
template <class Key, class T, class Compare = std::less<Key>,
          class Allocator = Memory::SMAlloc<std::pair<const Key, T>>>
class multimap {
public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<Key, T>;
    using key_compare = Compare;
    using size_type = std::size_t;
    using allocator_type =
        typename std::allocator_traits<Allocator>::template rebind_alloc<value_type>;

private:
    using Entries = std::vector<value_type, allocator_type>;

public:
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    multimap() = default;
    explicit multimap(const Compare& compare) : m_compare(compare) {}
    multimap(std::initializer_list<value_type> entries, const Compare& compare = Compare())
        : m_entries(entries), m_compare(compare) {}
    multimap(const multimap&) = default;
    multimap& operator=(const multimap&) = default;
    // A moved-from multimap is empty and usable, so its ordered count must go with the entries.
    multimap(multimap&& other) noexcept
        : m_entries(std::move(other.m_entries)),
          m_ordered(std::exchange(other.m_ordered, 0)),
          m_compare(other.m_compare) {
        other.m_entries.clear();
    }
    multimap& operator=(multimap&& other) noexcept {
        if (this != &other) {
            m_entries = std::move(other.m_entries);
            m_ordered = std::exchange(other.m_ordered, 0);
            m_compare = other.m_compare;
            other.m_entries.clear();
        }
        return *this;
    }
    ~multimap() = default;

    /// Adds an entry after every entry with an equal key.
    void insert(const value_type& entry) { m_entries.push_back(entry); }
    void insert(value_type&& entry) { m_entries.push_back(std::move(entry)); }
    template <class Pair>
        requires std::is_constructible_v<value_type, Pair&&>
    void insert(Pair&& entry) {
        m_entries.emplace_back(std::forward<Pair>(entry));
    }
    template <class... Args>
    void emplace(Args&&... args) {
        m_entries.emplace_back(std::forward<Args>(args)...);
    }
    /// Room for `count` entries without reallocating while they are inserted.
    void reserve(size_type count) { m_entries.reserve(count); }

    /// Calls visit(entry) for every entry, in an unspecified order, without putting the
    /// entries in key order: for a caller that reads them all and needs no order.
    template <class Visit>
    void for_each_unordered(Visit visit) const {
        for (const value_type& entry : m_entries) visit(entry);
    }

    /// True when lookups and walks can start without first putting the entries in key order.
    bool is_ordered() const noexcept { return m_ordered == m_entries.size(); }

    size_type size() const noexcept { return m_entries.size(); }
    bool empty() const noexcept { return m_entries.empty(); }
    void clear() noexcept {
        m_entries.clear();
        m_ordered = 0;
    }
    key_compare key_comp() const { return m_compare; }

    iterator begin() { return Ordered().begin(); }
    iterator end() { return Ordered().end(); }
    const_iterator begin() const { return Ordered().begin(); }
    const_iterator end() const { return Ordered().end(); }

    iterator lower_bound(const Key& key) { return Unconst(std::as_const(*this).lower_bound(key)); }
    const_iterator lower_bound(const Key& key) const {
        const Entries& entries = Ordered();
        return std::lower_bound(entries.begin(), entries.end(), key, EntryBeforeKey{m_compare});
    }
    iterator upper_bound(const Key& key) { return Unconst(std::as_const(*this).upper_bound(key)); }
    const_iterator upper_bound(const Key& key) const {
        const Entries& entries = Ordered();
        return std::upper_bound(entries.begin(), entries.end(), key, KeyBeforeEntry{m_compare});
    }
    std::pair<iterator, iterator> equal_range(const Key& key) {
        const auto [first, last] = std::as_const(*this).equal_range(key);
        return {Unconst(first), Unconst(last)};
    }
    std::pair<const_iterator, const_iterator> equal_range(const Key& key) const {
        const const_iterator first = lower_bound(key);
        const Entries& entries = m_entries;
        return {first, std::upper_bound(first, entries.end(), key, KeyBeforeEntry{m_compare})};
    }
    /// The first entry inserted with a key equal to `key`, or end().
    iterator find(const Key& key) { return Unconst(std::as_const(*this).find(key)); }
    const_iterator find(const Key& key) const {
        const const_iterator at = lower_bound(key);
        return at != m_entries.end() && !m_compare(key, at->first) ? at : m_entries.end();
    }
    size_type count(const Key& key) const {
        const auto [first, last] = equal_range(key);
        return static_cast<size_type>(last - first);
    }

private:
    struct EntryBeforeKey {
        const Compare& compare;
        bool operator()(const value_type& entry, const Key& key) const {
            return compare(entry.first, key);
        }
    };
    struct KeyBeforeEntry {
        const Compare& compare;
        bool operator()(const Key& key, const value_type& entry) const {
            return compare(key, entry.first);
        }
    };
    struct EntryBeforeEntry {
        const Compare& compare;
        bool operator()(const value_type& a, const value_type& b) const {
            return compare(a.first, b.first);
        }
    };

    // Orders what was inserted since the last ordering and merges it behind the ordered part;
    // both steps are stable, so equal keys keep their insertion order.
    Entries& Ordered() const {
        if (m_ordered != m_entries.size()) {
            const auto first = m_entries.begin();
            const auto middle = first + static_cast<std::ptrdiff_t>(m_ordered);
            std::stable_sort(middle, m_entries.end(), EntryBeforeEntry{m_compare});
            if (m_ordered != 0)
                std::inplace_merge(first, middle, m_entries.end(), EntryBeforeEntry{m_compare});
            m_ordered = m_entries.size();
        }
        return m_entries;
    }
    iterator Unconst(const_iterator at) { return m_entries.begin() + (at - m_entries.cbegin()); }

    mutable Entries m_entries;
    mutable size_type m_ordered = 0;  // entries [0, m_ordered) are in key order
    [[no_unique_address]] Compare m_compare;
};

}  // namespace Zavrel
