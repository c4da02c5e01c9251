#pragma once

#include "tess/Tess.h"

#include <stdexcept>
#include <string>

namespace tessfall::tessdetail {

// The tessellation an object refers to; a missing one is a programming error.
inline const Tess& RequireTess(const Tess* tess, const char* operation) {
    if (tess == nullptr) {
        throw std::invalid_argument(std::string(operation) + ": no tessellation");
    }
    return *tess;
}

// Index check shared by every indexed accessor of the model.
inline void RequireIndex(int index, std::size_t count, const char* operation) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        throw std::out_of_range(std::string(operation) + ": index " + std::to_string(index) +
                                " outside 0.." + std::to_string(static_cast<long long>(count) - 1));
    }
}

}  // namespace tessfall::tessdetail
