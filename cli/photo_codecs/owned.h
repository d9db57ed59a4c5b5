// Ownership of what a C library makes, freed by that library's own
// function: Owned<avifDecoder, avifDecoderDestroy>.
#pragma once

#include <memory>

template <auto Free>
struct FreedWith {
    template <typename T>
    void operator()(T* object) const { Free(object); }
};

template <typename T, auto Free>
using Owned = std::unique_ptr<T, FreedWith<Free>>;
