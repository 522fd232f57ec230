#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <zavrel/HostApi.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

class IObjectProxy;
class ObjectProxy;

/// Where a row came from: the file it was read from, as the reader was given its name, the
/// line's number there (the file's first line is 1) and the byte offset of the line's first
/// byte in the file.
struct RowSource {
    UString file;
    std::uint64_t line = 0;
    std::uint64_t byte = 0;

    friend bool operator==(const RowSource&, const RowSource&) = default;
};

/// What an object type whose objects hold rows read from files may offer besides its
/// implementation, for whoever shows or keeps the rows (a report, stored results). Rows are
/// numbered as the object lists them: a table's rows in order, a single row as row 0.
class ZAVREL_HOST_API IRowSources {
public:
    /// The implementation's offer, or null when it makes none.
    static const IRowSources* Of(const IObjectProxy* implementation) noexcept;
    static IRowSources* Of(IObjectProxy* implementation) noexcept;

    /// Where row `row` of `object` came from; none for a row made otherwise, or past the end.
    virtual std::optional<RowSource> GetRowSource(const ObjectProxy* object,
                                                  std::size_t row) const = 0;
    /// Lets row `row` of `object` know where it came from (rows brought back from stored
    /// results); false when the object cannot keep it. Its cells and everything else stay.
    virtual bool SetRowSource(ObjectProxy* object, std::size_t row, const RowSource& source) = 0;

protected:
    IRowSources() = default;
    IRowSources(const IRowSources&) = default;
    IRowSources& operator=(const IRowSources&) = default;
    virtual ~IRowSources();
};

}  // namespace Zavrel::Rule
