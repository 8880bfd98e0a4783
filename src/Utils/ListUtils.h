#pragma once
// Removing elements from a list and handing them back.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"

class ListUtils {
public:
    ListUtils() = delete;

    // Reads the element at index, removes the first element equal to it (the
    // one at index unless an equal one comes earlier) and returns the element
    // read. Elements without == are removed at index. Throws
    // std::out_of_range for an index outside the list.
    template <typename T>
    static T PopAt(std::vector<T>& list, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            throw std::out_of_range("ListUtils.PopAt: index " + std::to_string(index) + " outside a list of " +
                                    std::to_string(list.size()));
        }
        T element = list[static_cast<std::size_t>(index)];
        auto position = list.begin() + index;
        if constexpr (std::equality_comparable<T>) position = std::find(list.begin(), list.end(), element);
        list.erase(position);
        return element;
    }

    // PopAt(list, 0); throws std::out_of_range on an empty list.
    template <typename T>
    static T PopFirst(std::vector<T>& list) {
        return PopAt(list, 0);
    }

    // PopAt(list, count - 1); throws std::out_of_range on an empty list.
    template <typename T>
    static T PopLast(std::vector<T>& list) {
        return PopAt(list, static_cast<int>(list.size()) - 1);
    }

    // PopAt at an index drawn uniformly from the list; throws
    // std::out_of_range on an empty list without drawing.
    template <typename T>
    static T PopRandom(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("ListUtils.PopRandom: empty list");
        return PopAt(list, engine::Random::Range(0, static_cast<int>(list.size())));
    }
};
