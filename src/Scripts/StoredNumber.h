#pragma once

#include <string>

// Whole numbers the game keeps in the store under keys of their own, beside
// the player record.
class StoredNumber {
public:
    StoredNumber() = delete;

    // The number under key; fallback when there is none. A stored text that
    // is not a whole number also reads as fallback, with an error line that
    // names the key, and is left in the store until the next Write.
    static long long Read(const std::string& key, long long fallback);
    static bool Write(const std::string& key, long long value);
};
