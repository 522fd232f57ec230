#pragma once

// The class-level allocation functions every record declares, so that records created with
// new (alone or in arrays) come from the host's memory manager like every other plug-in object.

#include <cstddef>
#include <zavrel/memory/CppMemory.hpp>

/// Declares, inside a record's class body, operator new and operator delete in all their forms:
/// plain and array; with a pool hint; with a source file and line; and placement.
#define PLOVDEX_RECORD_ALLOCATION                                                             \
    static void* operator new(std::size_t size) {                                             \
        return ::Zavrel::Memory::CppMemory::allocate(size);                                   \
    }                                                                                         \
    static void* operator new[](std::size_t size) {                                           \
        return ::Zavrel::Memory::CppMemory::allocate(size);                                   \
    }                                                                                         \
    static void* operator new(std::size_t size, int pool) {                                   \
        return ::Zavrel::Memory::CppMemory::allocate(size, pool);                             \
    }                                                                                         \
    static void* operator new[](std::size_t size, int pool) {                                 \
        return ::Zavrel::Memory::CppMemory::allocate(size, pool);                             \
    }                                                                                         \
    static void* operator new(std::size_t size, char* /*file*/, int /*line*/) {               \
        return ::Zavrel::Memory::CppMemory::allocate(size);                                   \
    }                                                                                         \
    static void* operator new[](std::size_t size, char* /*file*/, int /*line*/) {             \
        return ::Zavrel::Memory::CppMemory::allocate(size);                                   \
    }                                                                                         \
    /* The same for a string literal such as __FILE__. */                                     \
    static void* operator new(std::size_t size, const char* /*file*/, int /*line*/) {         \
        return ::Zavrel::Memory::CppMemory::allocate(size);                                   \
    }                                                                                         \
    static void* operator new[](std::size_t size, const char* /*file*/, int /*line*/) {       \
        return ::Zavrel::Memory::CppMemory::allocate(size);                                   \
    }                                                                                         \
    static void* operator new(std::size_t, void* where) noexcept { return where; }            \
    static void* operator new[](std::size_t, void* where) noexcept { return where; }          \
    static void operator delete(void* p) noexcept { ::Zavrel::Memory::CppMemory::free(p); }   \
    static void operator delete[](void* p) noexcept { ::Zavrel::Memory::CppMemory::free(p); } \
    static void operator delete(void* p, int pool) noexcept {                                 \
        ::Zavrel::Memory::CppMemory::free(p, pool);                                           \
    }                                                                                         \
    static void operator delete[](void* p, int pool) noexcept {                               \
        ::Zavrel::Memory::CppMemory::free(p, pool);                                           \
    }                                                                                         \
    static void operator delete(void* p, char* /*file*/, int /*line*/) noexcept {             \
        ::Zavrel::Memory::CppMemory::free(p);                                                 \
    }                                                                                         \
    static void operator delete[](void* p, char* /*file*/, int /*line*/) noexcept {           \
        ::Zavrel::Memory::CppMemory::free(p);                                                 \
    }                                                                                         \
    static void operator delete(void* p, const char* /*file*/, int /*line*/) noexcept {       \
        ::Zavrel::Memory::CppMemory::free(p);                                                 \
    }                                                                                         \
    static void operator delete[](void* p, const char* /*file*/, int /*line*/) noexcept {     \
        ::Zavrel::Memory::CppMemory::free(p);                                                 \
    }                                                                                         \
    static void operator delete(void*, void*) noexcept {}                                     \
    static void operator delete[](void*, void*) noexcept {}
