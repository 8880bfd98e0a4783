#pragma once
// The pieces a level may place, in one list read by everything that needs to
// know what a piece is: the level generator and the measuring tool
// (tools/gen_levels.py, tools/measure_levels.py), the rules of losing and the
// autoplay bot. The list is assets/Data/Levels/Pieces.json; each template a
// level places that matters to play carries a Piece naming its entry.
//
// Adding a piece: write its template (with a Piece naming it), its
// behaviour if it has one, and one entry here; the generator's segment that
// places it reads the footprint, the measuring tool the role, the rules the
// heart and the bot the role.

#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"

class Level;

struct PieceInfo : engine::reflect::Reflected {
    PARCEL_TYPE(PieceInfo, ::engine::reflect::Reflected)
public:
    std::string name;  // the template's name
    // What it is to play: "receiver" (aimed at), "walker" (kept clear of),
    // "car", "prop", "zone" (a stretch of road with a rule of its own),
    // "finish", "marker" or "scenery".
    std::string role = "scenery";
    // What costs a heart: "none", "passed" (a receiver the truck passes
    // empty) or "knockedDown" (a walker a parcel knocks down).
    std::string heart = "none";
    // Ground it takes around its placed spot, in level units:
    // [behind, ahead, toward -z, toward +z] (x along the road).
    std::vector<float> footprint;
    std::string stream;  // the generator's random stream that places it
    std::string hint;    // text set shown the first time a level brings it; empty: none

    static void Describe(engine::reflect::Fields<PieceInfo>& f);

    bool Is(const char* r) const { return role == r; }
    bool CostsWhenPassed() const { return heart == "passed"; }
    bool CostsWhenKnockedDown() const { return heart == "knockedDown"; }
    // Why the entry cannot be read, or empty: an unknown role or heart.
    std::string Problem() const;
};

class PieceCatalogue : public engine::DataAsset {
    PARCEL_TYPE(PieceCatalogue, ::engine::DataAsset)
public:
    static constexpr const char* kPath = "Levels/Pieces";

    std::vector<PieceInfo> pieces;

    static void Describe(engine::reflect::Fields<PieceCatalogue>& f);

    // The entry of that name, or null.
    const PieceInfo* Find(const std::string& name) const;
    // The game's catalogue, loaded on first use; null, with one error line,
    // when its file is missing or broken.
    static const PieceCatalogue* Game();
};

// Names the catalogue entry of the template whose root it sits on. An
// instance may name another entry (an escort is a walker placed on a cart).
class Piece : public engine::Component {
    PARCEL_TYPE(Piece, ::engine::Component)
public:
    std::string kind;

    static void Describe(engine::reflect::Fields<Piece>& f) { f("kind", &Piece::kind); }

    // Its entry in the game's catalogue; null for an unknown kind (logged once per piece).
    const PieceInfo* info() const;

    // The entry of the piece an object belongs to: its own Piece or its
    // nearest parent's; null when it belongs to none.
    static const PieceInfo* Of(const engine::GameObject& object);

private:
    mutable bool warned_ = false;
};
