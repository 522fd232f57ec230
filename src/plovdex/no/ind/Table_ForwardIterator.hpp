#pragma once

#include <cstddef>
#include <iterator>

namespace Zavrel::Table {

/// What a forward iterator that hands out values (made on the spot, not stored) has besides its
/// own prefix increment, dereference and equality: the standard's member types and the postfix
/// increment.
template <class Derived, class Value>
class ForwardIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;

    Derived operator++(int) noexcept {
        Derived& self = static_cast<Derived&>(*this);
        Derived before = self;
        ++self;
        return before;
    }
};

}  // namespace Zavrel::Table
