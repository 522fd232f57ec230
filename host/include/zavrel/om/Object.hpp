#pragma once

#include <cstdint>
#include <stdexcept>

#include <zavrel/HostApi.hpp>
#include <zavrel/diag/Diagnostics.hpp>

namespace Zavrel {

/// The tag of a host object: an unsigned 32-bit handle; 0 means none.
using tag_t = std::uint32_t;

namespace OM {

/// Identity of a host class, with its base, for checked down-casts.
struct ClassId {
    const char* name;
    const ClassId* base;
};

/// Every host object.
///
/// Lifetime: the host owns every object. A new object belongs to the innermost live
/// `Rule::ObjectScope` and is reclaimed when that scope closes, unless something retained it
/// meanwhile (a list holding it, the engine keeping a node's output). Retain/Release are the
/// host's; plug-ins never call them.
///
/// Tags: an object receives its tag from the host's tag table the first time it is asked
/// (`GetTag`), so objects nobody names cost no table entry.
class ZAVREL_HOST_API Object {
public:
    static const ClassId ThisClassId;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// This object's tag, assigned on first request; never 0.
    tag_t GetTag() const;
    /// The tag if one was assigned, else 0; assigns nothing.
    tag_t PeekTag() const noexcept { return m_tag; }

    virtual const ClassId& GetClassId() const noexcept { return ThisClassId; }
    bool IsKindOf(const ClassId& id) const noexcept;

    // Host lifetime management.
    void Retain() const noexcept { ++m_refs; }
    void Release() const noexcept;
    std::uint32_t RefCount() const noexcept { return m_refs; }

protected:
    Object();
    /// For objects that stand for a tag chosen outside the tag table's counter (declared design
    /// entities); throws std::invalid_argument when the tag is 0 or taken.
    explicit Object(tag_t fixed_tag);
    virtual ~Object();

private:
    friend class ObjectPool;
    mutable tag_t m_tag = 0;
    mutable std::uint32_t m_refs = 0;
    mutable bool m_pooled = false;  // still listed by the scope that owns new objects
};

/// The live object with this tag if it is of class `id` (or derived from it), else null.
ZAVREL_HOST_API Object* TagToTypedPointer(tag_t tag, const ClassId& id);

/// Number of host objects alive now (for tests and benchmarks of reclamation).
ZAVREL_HOST_API std::size_t LiveObjectCount() noexcept;

/// Raised by indexed access outside a host container's range.
class ZAVREL_HOST_API IndexOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class ZAVREL_HOST_API VariableObject {
public:
    [[noreturn]] static void ThrowIndexOutOfRange(long long index, long long size);
};

/// Reports a failed assertion unless `object` is a host object of class `id`.
ZAVREL_HOST_API void AssertPointerClass(const Object* object, const ClassId& id,
                                        const char* expression, const char* file, int line);

}  // namespace OM
}  // namespace Zavrel

/// Tests, while the checking level is non-zero, that `ptr` is a host object of class `id`.
#define OM_assert_ptr_class(ptr, id)                                                    \
    do {                                                                                \
        if (MACH__checking_level != 0) {                                                \
            ::Zavrel::OM::AssertPointerClass((ptr), (id), "OM_assert_ptr_class(" #ptr ", " #id ")", \
                                             __FILE__, __LINE__);                      \
        }                                                                               \
    } while (false)
