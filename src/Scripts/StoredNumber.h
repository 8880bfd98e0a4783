#pragma once

#include <string>

// Whole numbers the game keeps in the store under keys of their own, beside
// the player record.
class StoredNumber {
public:
    StoredNumber() = delete;

    // The number under key; fallback when there is none. A stored text that
    // is not a whole number also reads as fallback, with an error line that
    // names the key (once for each text), and is left in the store until the
    // next Write.
    static long long Read(const std::string& key, long long fallback);
    // The same for a number that must lie from min to max (a count, a set of
    // flags): one outside is refused as a text that is no number is.
    static long long ReadWithin(const std::string& key, long long min, long long max, long long fallback);
    // The largest number a set of count flags (bits 0 to count - 1) can be.
    static long long AllFlags(int count);
    static bool Write(const std::string& key, long long value);
};
