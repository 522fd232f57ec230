#include "XmlMemory.hpp"

#include <libxml/xmlmemory.h>

#include <cstring>
#include <new>
#include <zavrel/memory/CppMemory.hpp>

namespace Zavrel::Xml {
namespace {

// libxml2 reads a null result as exhaustion and fails the operation at hand.
void* Allocate(std::size_t size) {
    try {
        return Memory::CppMemory::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* Reallocate(void* block, std::size_t size) {
    try {
        return Memory::CppMemory::reallocate(block, size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Free(void* block) { Memory::CppMemory::free(block); }

char* Duplicate(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Allocate(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

void UseHostMemory() { xmlMemSetup(Free, Allocate, Reallocate, Duplicate); }

}  // namespace Zavrel::Xml
