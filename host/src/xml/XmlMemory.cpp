#include "XmlMemory.hpp"

#include <libxml/xmlmemory.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <zavrel/memory/CppMemory.hpp>

#include "XmlArena.hpp"

namespace Zavrel::Xml {
namespace {

// libxml2 reads a null result as exhaustion and fails the operation at hand.
void* HostAllocate(std::size_t size) noexcept {
    try {
        return Memory::CppMemory::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* Allocate(std::size_t size) {
    if (XmlArena* arena = ArenaScope::Current()) {
        if (void* block = arena->Allocate(size)) return block;
        arena->MarkSpilled();
    }
    return HostAllocate(size);
}

void* Reallocate(void* block, std::size_t size) {
    if (block == nullptr) return Allocate(size);
    if (XmlArena* arena = ArenaScope::Current()) {
        if (void* resized = arena->ResizeLast(block, size)) return resized;
    }
    if (XmlArena::Holds(block)) {
        // An arena's block keeps its place; its bytes move to a new one. Its size is not
        // known, so what follows it in its slab is copied too, and is of no consequence.
        void* moved = Allocate(size);
        if (moved != nullptr) {
            std::memmove(moved, block, std::min(size, XmlArena::ReadableFrom(block)));
        }
        return moved;
    }
    try {
        return Memory::CppMemory::reallocate(block, size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// An arena's blocks go with the arena.
void Free(void* block) {
    if (!XmlArena::Holds(block)) Memory::CppMemory::free(block);
}

char* Duplicate(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Allocate(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

void UseHostMemory() { xmlMemSetup(Free, Allocate, Reallocate, Duplicate); }

}  // namespace Zavrel::Xml
