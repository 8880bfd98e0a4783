#pragma once

#include <stdexcept>
#include <vector>

// A list with a cursor that wraps around in both directions: next runs
// 1, 2, ..., last, 0, 1, ... from a fresh list, prev runs last, ..., 1, 0,
// last, .... Every ordinary list operation applies; the cursor is not moved
// by them, only by next, prev and currentIndex writes.
template <class T>
class EnumeratorList : public std::vector<T> {
public:
    using std::vector<T>::vector;

    int currentIndex() const { return _currentIndex; }
    // A negative value goes to the last element; a value past the last
    // element goes to the first. On an empty list the cursor stays 0.
    void set_currentIndex(int value) {
        const int count = static_cast<int>(this->size());
        if (value < 0) value = count - 1;
        _currentIndex = (value >= 0 && value < count) ? value : 0;
    }

    // The element at the cursor; std::out_of_range when there is none (an
    // empty list, or one that shrank below the cursor).
    T& current() {
        if (_currentIndex >= static_cast<int>(this->size()))
            throw std::out_of_range("EnumeratorList: there is no element at the cursor");
        return (*this)[static_cast<std::size_t>(_currentIndex)];
    }
    T& next() {
        set_currentIndex(_currentIndex + 1);
        return current();
    }
    T& prev() {
        set_currentIndex(_currentIndex - 1);
        return current();
    }

private:
    int _currentIndex = 0;
};
