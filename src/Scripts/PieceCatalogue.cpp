/*
 * Loads the piece list once, checks it and answers lookups by name. Piece::Of finds the Piece an
 * object belongs to, info() looks up its kind, and Game() supplies the shared catalogue. Failures
 * end in a log line and a null result, so callers must handle null.
 */
#include "Scripts/PieceCatalogue.h"

#include <algorithm>
#include <iterator>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void PieceInfo::Describe(engine::reflect::Fields<PieceInfo>& f) {
    f("name", &PieceInfo::name)("role", &PieceInfo::role)("heart", &PieceInfo::heart)(
        "footprint", &PieceInfo::footprint)("stream", &PieceInfo::stream)("hint", &PieceInfo::hint);
}

void PieceCatalogue::Describe(engine::reflect::Fields<PieceCatalogue>& f) { f("pieces", &PieceCatalogue::pieces); }

// Returns the first problem found. Roles and heart rules are compared as plain text elsewhere, so
// a misspelt "pased" would otherwise quietly cost no heart. The defaults "scenery" and "none"
// pass, as does an empty footprint; one with three numbers does not.
std::string PieceInfo::Problem() const {
    static const char* const kRoles[] = {"receiver", "walker", "car", "prop", "zone", "finish", "marker", "scenery"};
    static const char* const kHearts[] = {"none", "passed", "knockedDown"};
    if (std::find(std::begin(kRoles), std::end(kRoles), role) == std::end(kRoles)) return "unknown role '" + role + "'";
    if (std::find(std::begin(kHearts), std::end(kHearts), heart) == std::end(kHearts))
        return "unknown heart rule '" + heart + "'";
    if (!footprint.empty() && footprint.size() != 4) return "a footprint has four numbers";
    return {};
}

// Matches the exact name, and the first of two equal names wins. The pointer refers into pieces,
// so changing that vector would invalidate it.
const PieceInfo* PieceCatalogue::Find(const std::string& name) const {
    for (const PieceInfo& piece : pieces)
        if (piece.name == name) return &piece;
    return nullptr;
}

const PieceCatalogue* PieceCatalogue::Game() {
    static const PieceCatalogue* loaded = nullptr;
    static bool failed = false;
    // A failed load is remembered too, so later calls return null without reading the file or
    // logging again.
    if (loaded || failed) return loaded;
    try {
        const PieceCatalogue& catalogue = engine::Assets::DataAs<PieceCatalogue>(kPath);
        for (const PieceInfo& piece : catalogue.pieces)
            if (const std::string problem = piece.Problem(); !problem.empty())
                throw engine::reflect::ReadError(engine::Assets::PathOf("Data/" + std::string(kPath) + ".json") +
                                                 ": piece '" + piece.name + "': " + problem);
        // Set after every entry has passed: a single bad piece rejects the whole catalogue rather
        // than leaving it partly usable.
        loaded = &catalogue;
    } catch (const engine::reflect::ReadError& e) {
        failed = true;
        engine::Log::Error(std::string("[PieceCatalogue] ") + e.what());
    }
    return loaded;
}

const PieceInfo* Piece::info() const {
    const PieceCatalogue* catalogue = PieceCatalogue::Game();
    const PieceInfo* found = catalogue ? catalogue->Find(kind) : nullptr;
    // With no catalogue this stays silent, as Game() has already logged the cause. warned_ is
    // mutable so this const lookup can limit itself to one message per piece.
    if (!found && catalogue && !warned_) {
        warned_ = true;
        engine::Log::Error("[Piece] '" + gameObject().name() + "' is a '" + kind +
                           "', which the catalogue " + PieceCatalogue::kPath + " does not list.");
    }
    return found;
}

const PieceInfo* Piece::Of(const engine::GameObject& object) {
    const Piece* piece = object.GetComponentInParent<Piece>();
    // The nearest Piece decides: if its kind is unknown the result is null, and no parent further
    // up is tried.
    return piece ? piece->info() : nullptr;
}

PARCEL_REGISTER_TYPE(PieceInfo)
PARCEL_REGISTER_TYPE(PieceCatalogue)
PARCEL_REGISTER_TYPE(Piece)
