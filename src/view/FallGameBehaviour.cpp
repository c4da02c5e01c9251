/*
 * Runs the game frame by frame and shows it in the scene. Init builds the grid and one hidden
 * block tile per cell of the well; after that Update reads the input, steps the rules and hands
 * the resulting output to the Process methods, which move, colour, show or hide scene tiles. The
 * blocks on show are read through fallenBlocks, which points at the rules' own list or, while an
 * elimination is animated, at the snapshot taken before the drop. The elimination therefore has to
 * be processed before RefreshFallenBlocks draws the well.
 */
#include "view/FallGameBehaviour.h"

#include "core/FloatText.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "view/LevelBehaviour.h"
#include "view/LevelPickerBehaviour.h"
#include "view/NumberBehaviour.h"
#include "view/QueueBehaviour.h"
#include "view/StandardShaderUtils.h"
#include "view/TilePrefabFactory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessfall {
namespace {

using TileForm = TilePrefabFactory::TileForm;

// The well's width in the coordinates of the driver's parent, and where logic y = 0 lands.
constexpr float kSceneWellWidth = 14.0f;
constexpr float kSceneFloorY = -19.0f;

// An elimination's phases: the flash of the destroyed cells, then the slide of the blocks
// above at one cell per kSlideSecondsPerCell.
constexpr float kFlashSeconds = 0.1f;
constexpr float kSlideSecondsPerCell = 0.1f;
constexpr int kDeletedBlockLayer = 8;

constexpr float kDustSeconds = 0.1f;
// Growth is linear over the particle's life: the scale is 1.4 halfway through and 1.8 at the end.
constexpr float kDustGrowth = 0.8f;
constexpr Rgba kDustColor{0.5f, 0.5f, 0.5f, 0.5f};

// The ghost sits just in front of the blocks, the dust further in front (smaller z is nearer).
constexpr float kGhostZ = -0.01f;
constexpr float kDustZ = -0.1f;

float Degrees(float radians) {
    return radians * 180.0f / std::numbers::pi_v<float>;
}

// The tiles of a lattice group translated so that their weighted centre is the origin, as a
// TileGroup made from the coordinates and centred on (0, 0) holds them; into reused storage,
// so that a new shape costs no allocation.
void CenteredTiles(const Tess::IntCoordGroup& coords, std::vector<Tess::Tile>& out) {
    out.clear();
    Vec2 sum(0.0f, 0.0f);
    float weight = 0.0f;
    for (int i = 0; i < coords.Count(); ++i) {
        const Tess::Tile& tile = out.emplace_back(coords.Item(i));
        sum = sum + tile.center * tile.weight();
        weight = weight + tile.weight();
    }
    // Tiles at x = 1 (weight 1) and x = 4 (weight 2) have their centre at 9 / 3 = 3 and end up at
    // −2 and 1. Without a positive total weight the plain sum is used, which avoids a division by
    // zero.
    const Vec2 center = weight > 0.0f ? sum / weight : sum;
    for (Tess::Tile& tile : out) {
        tile.center = tile.center + (Vec2(0.0f, 0.0f) - center);
    }
}

void CreateTiles(const std::vector<Tess::Tile>& tiles, TileForm form, Rgba color,
                 SceneObject* parent, std::vector<SceneObject*>& out) {
    for (const Tess::Tile& tile : tiles) {
        // A null from the factory is stored as well, so whoever walks these lists has to check
        // each entry, as SetColorScheme does.
        out.push_back(TilePrefabFactory::CreateTile(tile, form, color, parent));
    }
}

}  // namespace

void FallGameBehaviour::Init() {
    DebugLog& log = GetEngine().GetLog();
    colorScheme = std::make_shared<ColorScheme>(colorSchemeChoice, &log);
    // The number of shapes is known only once NewGame has made the logic, so the scheme gets its
    // shape colours after this call and goes to the queue after that.
    NewGame();
    colorScheme->InitShapes(logic->ShapeCount());
    if (queueBehaviour != nullptr) {
        queueBehaviour->SetColorScheme(colorScheme);
    }

    SceneObject& self = GetSceneObject();
    const Tess::PlaygroundMapping& mapping = logic->playgroundMapping;
    // The grid stops at the game-over line: rows above it have no cells drawn.
    Tess::TileGroup all(mapping.AllCoords());
    Tess::TileGroup grid(logic->tess());
    for (int i = 0; i < all.Count(); ++i) {
        if (all.Item(i).center.y < logic->gameOverWaterMark) {
            // The grid group shares the tile with the full group instead of copying it.
            grid.Add(all.SharedItem(i));
        }
    }
    gridTiles = TilePrefabFactory::CreateTileGroup(grid, TileForm::Flat,
                                                   colorScheme->BackgroundGridColor(), &self);

    const auto count = static_cast<std::size_t>(mapping.IndexCount());
    // Both lists are indexed by cell index, like the rules' block list. Indices the mapping does
    // not contain, and cells for which no tile could be made, keep a null tile.
    fallenTiles.assign(count, nullptr);
    fallenTilesLocalPositions.assign(count, Vec3{});
    for (int i = 0; i < mapping.IndexCount(); ++i) {
        if (!mapping.Contains(i)) {
            continue;
        }
        SceneObject* tile = TilePrefabFactory::CreateTile(mapping.IntToCoord(i), TileForm::Bevel,
                                                          Rgba(0.0f, 0.0f, 0.0f, 0.0f), &self);
        if (tile == nullptr) {
            continue;
        }
        fallenTiles[static_cast<std::size_t>(i)] = tile;
        // The resting place is kept because a slide moves the tile; RefreshFallenBlocks starts
        // from this value each time, so offsets never add up from frame to frame.
        fallenTilesLocalPositions[static_cast<std::size_t>(i)] = tile->LocalPosition();
        if (Renderer* renderer = tile->GetRenderer()) {
            renderer->SetEnabled(false);
        }
    }

    std::string line;
    AppendShortestFloat(line, mapping.minRealX);
    line += "  ";
    AppendShortestFloat(line, mapping.maxRealX);
    log.Write(line);

    // Scales the well to kSceneWellWidth and centres it on x = 0. With minRealX = −1 and maxRealX
    // = 6, k is 2 and the shift is −5, so the edges land at −7 and 7. The two bounds must differ,
    // or the division has no finite result.
    const float k = kSceneWellWidth / (mapping.maxRealX - mapping.minRealX);
    self.SetLocalScale({k, k, 1.0f});
    self.SetLocalPosition({(mapping.maxRealX + mapping.minRealX) * -0.5f * k, kSceneFloorY, 0.0f});

    // Warm storage, so that play grows no list: a drop raises at most five particles, and a
    // few drops can overlap.
    dustParticles.reserve(32);
    shapeTransforms.reserve(8);
    ghostTransforms.reserve(8);
    shapeTiles.reserve(8);
    logLine.reserve(32);
}

// Any type other than Hexa2 shares the key KeyBestScore.
const char* FallGameBehaviour::BestScoreKeyFor(Tess::TessTypes tess) {
    // The app plays Tri1 and Hexa2 only.
    return tess == Tess::TessTypes::Hexa2 ? KeyBestScoreHexa2 : KeyBestScore;
}

void FallGameBehaviour::NewGame() {
    GameBehaviour::NewGame();
    ++gameCount;
    // The new logic is complete before the old one is destroyed by the assignment. Pointers into
    // the old one dangle from here on, which is why fallenBlocks is set again below and the level
    // displays are given the new score.
    logic = newGameRandomSource ? std::make_unique<FallGameLogic>(type, newGameRandomSource())
                                : std::make_unique<FallGameLogic>(type);
    shapeTargetRotation = 0.0f;
    // The shown blocks never point into the game just replaced (an elimination's snapshot is
    // held by its own record).
    fallenBlocks = &logic->fallenBlocks;
    if (levelBehaviour != nullptr) {
        levelBehaviour->NewGame(logic->score);
    }
    if (levelPickerBehaviour != nullptr) {
        levelPickerBehaviour->NewGame(logic->score);
    }
}

void FallGameBehaviour::DoResurectionLogic() {
    GameBehaviour::DoResurectionLogic();
    if (logic) {
        logic->Resurect();
    }
}

void FallGameBehaviour::SetColorScheme(ColorScheme::Scheme scheme) {
    colorSchemeChoice = scheme;
    if (!colorScheme) {
        return;  // Init makes it
    }
    // A fresh object replaces the shared one, so the queue keeps the old colours until it is
    // handed the new pointer at the end. No log is passed here, so the colour lines are written
    // only for the scheme made in Init.
    colorScheme = std::make_shared<ColorScheme>(scheme);
    colorScheme->InitShapes(logic->ShapeCount());
    const auto paint = [](const std::vector<SceneObject*>& tiles, Rgba color) {
        for (SceneObject* tile : tiles) {
            if (tile != nullptr && tile->GetRenderer() != nullptr) {
                tile->GetRenderer()->GetMaterial().SetColor(color);
            }
        }
    };
    paint(gridTiles, colorScheme->BackgroundGridColor());
    const int shapeId = logic->GetShapeId();
    // ShapeColor and GhostShapeColor throw for ids outside the catalogue, so the falling shape is
    // repainted only when its id is a valid one.
    if (shapeId >= 0 && shapeId < logic->ShapeCount()) {
        paint(shapeTransforms, colorScheme->ShapeColor(shapeId));
        paint(ghostTransforms, colorScheme->GhostShapeColor(shapeId));
    }
    RefreshFallenBlocks();
    if (queueBehaviour != nullptr) {
        queueBehaviour->SetColorScheme(colorScheme);
    }
}

std::int32_t FallGameBehaviour::GetScore() {
    return logic ? logic->score.score : 0;
}

void FallGameBehaviour::Update() {
    // Leaving the app halts the game as a pause does, and the frame after coming back is
    // skipped as after a resume.
    const bool halted = IsPaused() || !GetEngine().IsInForeground();
    // With the game halted in frames 1 and 2, frame 3 still returns because wasPaused is true, but
    // clears it, and frame 4 steps again. The level picker comes last in the condition, so it is
    // not asked for mouse input while halted or in the skipped frame.
    if (!logic || halted || wasPaused ||
        (levelPickerBehaviour != nullptr && levelPickerBehaviour->dispatchMouse())) {
        wasPaused = halted;
        return;
    }
    StepInput input = GetStepInput();
    output = logic->step(input);
    hasOutput = true;
    ++stepCount;
    // The elimination sets fallenBlocks, fallProgress and showDeletedBlocks, which the refresh
    // inside ProcessOutput reads; in the opposite order the well would lag one frame behind.
    ProcessRowElimination();
    ProcessDust();
    if (output.gameOver) {
        // The field stays as the game ended, under the menus: an elimination still on screen
        // is cut short, so that the well shows the blocks the rules hold.
        EndRowElimination();
        RefreshFallenBlocks();
        GameOver();
        // Whatever comes next (the continue offer, the game-over menu) is not a game's start.
        if (levelPickerBehaviour != nullptr) {
            levelPickerBehaviour->SlideOut();
        }
        return;
    }
    ProcessOutput();
}

void FallGameBehaviour::ProcessOutput() {
    ProcessOutputNewShape();
    ProcessOutputTilePosition();
    RefreshFallenBlocks();
    if (scoreNumberBehaviour != nullptr) {
        scoreNumberBehaviour->SetNumber(logic->score.score);
    }
}

void FallGameBehaviour::ProcessOutputNewShape() {
    if (!output.newShapeCreated) {
        return;
    }
    // Records whether the pointer is already down as the new shape appears, so that a press begun
    // with the previous shape can be told from a new one.
    mouseDisabled = GetEngine().GetInput().IsPointerHeld();
    TilePrefabFactory::UnuseInstance(shapeTransforms);
    TilePrefabFactory::UnuseInstance(ghostTransforms);
    // A new-shape report may come without tiles; the old shape's tiles are then released and none
    // take their place.
    if (output.newShape) {
        CenteredTiles(*output.newShape, shapeTiles);
        if (fallingShape != nullptr) {
            fallingShape->SetLocalPosition({0.0f, 0.0f, 0.0f});
            fallingShape->SetLocalRotationZ(0.0f);
            CreateTiles(shapeTiles, TileForm::Bevel, colorScheme->ShapeColor(output.newShapeId),
                        fallingShape, shapeTransforms);
        }
        if (ghostShape != nullptr) {
            ghostShape->SetLocalPosition({0.0f, 0.0f, 0.0f});
            ghostShape->SetLocalRotationZ(0.0f);
            CreateTiles(shapeTiles, TileForm::Flat, colorScheme->GhostShapeColor(output.newShapeId),
                        ghostShape, ghostTransforms);
        }
    }
    if (queueBehaviour != nullptr) {
        queueBehaviour->Refresh(logic->shapeQueue);
    }
    // Cleared before ProcessOutputTilePosition adds this frame's rotationDelta, so the new shape
    // does not inherit the turns of the last one.
    shapeTargetRotation = 0.0f;
}

void FallGameBehaviour::ProcessOutputTilePosition() {
    // The rules report only the change of angle, so the total is summed here in radians. The shape
    // and its ghost get the same total and stay aligned.
    shapeTargetRotation += output.rotationDelta;
    const float degrees = Degrees(shapeTargetRotation);
    if (fallingShape != nullptr) {
        fallingShape->SetLocalRotationZ(degrees);
    }
    if (ghostShape != nullptr) {
        ghostShape->SetLocalRotationZ(degrees);
    }
    // Each turn sets the full pause again rather than adding to what is left of it.
    if (output.rotationDelta != 0.0f) {
        noFallTime = rotationPause;
    }

    const Vec2 position = output.shapePosition;
    if (fallingShape != nullptr) {
        fallingShape->SetLocalPosition({position.x, position.y, 0.0f});
        // The fly-in from the queue: newShapeTime restarts in the frame after the one that
        // reported the shape, so the flight starts there.
        if (newShapeTime < newShapeAnimationTime && queueBehaviour != nullptr) {
            const float t = newShapeTime / newShapeAnimationTime;
            const Vec3 from = queueBehaviour->GetSceneObject().WorldPosition();
            const Vec3 to = fallingShape->WorldPosition();
            fallingShape->SetWorldPosition(from * (1.0f - t) + to * t);
            const float s = t + (1.0f - t) * queueBehaviour->scale;
            fallingShape->SetLocalScale({s, s, s});
        } else {
            fallingShape->SetLocalScale({1.0f, 1.0f, 1.0f});
        }
        // oldPosX belongs to the previous shape in the frame that brings a new one, so that frame
        // is left out. The margin of a tenth of a step keeps rounding differences from counting as
        // a move.
        if (!output.newShape && std::fabs(oldPosX - position.x) > 0.1f * logic->HorizontalStep()) {
            movedSideways = true;
        }
        oldPosX = position.x;
    }
    if (ghostShape != nullptr) {
        ghostShape->SetLocalPosition({output.ghostPosition.x, output.ghostPosition.y, kGhostZ});
    }
}

void FallGameBehaviour::RefreshFallenBlocks() {
    const Tess::PlaygroundMapping& mapping = logic->playgroundMapping;
    const float cellHeight = logic->tess()->CellSize().y;
    const std::size_t count =
        std::min({fallenTiles.size(), fallenBlocks->size(), fallenTilesLocalPositions.size()});
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject* tile = fallenTiles[i];
        if (tile == nullptr || !mapping.Contains(static_cast<int>(i))) {
            continue;
        }
        Renderer* renderer = tile->GetRenderer();
        if (renderer == nullptr) {
            continue;
        }
        const std::int32_t code = (*fallenBlocks)[i];
        const bool deleted = code == FallGameLogic::DELETED_BLOCK_CODE;
        // A negative code is an empty cell. Destroyed blocks are drawn only during the flash and
        // hidden once the slide begins.
        if (code < 0 || (deleted && !showDeletedBlocks)) {
            renderer->SetEnabled(false);
            continue;
        }
        renderer->SetEnabled(true);
        renderer->GetMaterial().SetColor(colorScheme->ShapeColor(code));
        // The layer is written on every refresh, since the same tile shows a destroyed block now
        // and an ordinary one later.
        tile->SetLayer(deleted ? kDeletedBlockLayer : 0);
        Vec3 position = fallenTilesLocalPositions[i];
        if (lastElimination) {
            // Each block stops at its own fall height: at a fallProgress of 1.5 a block due to
            // fall 1 cell is already down by 1, while one due to fall 3 is 1.5 cells down.
            const auto fall = static_cast<float>(lastElimination->fallHeight[i]);
            position.y -= std::min(fallProgress, fall) * cellHeight;
        }
        tile->SetLocalPosition(position);
    }
}

void FallGameBehaviour::ProcessRowElimination() {
    DebugLog& log = GetEngine().GetLog();
    if (output.rowElimination) {
        log.Write("eliminating");
        lastRowEliminationTime = 0.0f;
        lastElimination = output.rowElimination;
        log.Write("AAAA:");
    }
    // The time is read here and advanced only at the end, so an elimination's first frame is drawn
    // at time 0, with the flash on. For a maxFallHeight of 2 the whole animation lasts 0.1 + 2 ·
    // 0.1 = 0.3 seconds, and at 0.25 seconds fallProgress is 1.5.
    showDeletedBlocks = lastRowEliminationTime < kFlashSeconds;
    if (lastElimination &&
        lastRowEliminationTime <
            kFlashSeconds +
                kSlideSecondsPerCell * static_cast<float>(lastElimination->maxFallHeight)) {
        fallenBlocks = &lastElimination->fallenBlocksBeforeDrop;
        if (ghostShape != nullptr) {
            ghostShape->SetActive(false);
        }
        fallProgress =
            std::max((lastRowEliminationTime - kFlashSeconds) / kSlideSecondsPerCell, 0.0f);
    } else {
        // Also reached in frames without an elimination, where it leaves the pointer on the rules'
        // blocks and the ghost active.
        EndRowElimination();
    }
    lastRowEliminationTime += GetEngine().DeltaTime();
}

void FallGameBehaviour::EndRowElimination() {
    // Has to come before lastElimination is reset, as fallenBlocks may still point into that
    // record.
    fallenBlocks = &logic->fallenBlocks;
    if (ghostShape != nullptr) {
        ghostShape->SetActive(true);
    }
    lastElimination.reset();
    fallProgress = 0.0f;
    showDeletedBlocks = false;
}

void FallGameBehaviour::ProcessDust() {
    if (output.dustPositions) {
        for (const int index : *output.dustPositions) {
            dustParticles.emplace_back(*this, index);
        }
    }
    ParticleStep();
}

void FallGameBehaviour::ParticleStep() {
    // Walks backwards because erasing an entry shifts only those after it, which have already been
    // stepped. The test before the decrement ends the loop at 0 without the unsigned index
    // wrapping, also for an empty list.
    for (std::size_t i = dustParticles.size(); i-- > 0;) {
        if (!dustParticles[i].Step()) {
            dustParticles.erase(dustParticles.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void FallGameBehaviour::LogFloat(float value) {
    // Clearing keeps the string's storage, so a line written each frame for each particle needs no
    // new allocation.
    logLine.clear();
    AppendShortestFloat(logLine, value);
    GetEngine().GetLog().Write(logLine);
}

FallGameBehaviour::DustParticle::DustParticle(FallGameBehaviour& driver, int cellIndex)
    : fallGameBehaviour(&driver) {
    driver.GetEngine().GetLog().Write("adding particle");
    particleTransform =
        TilePrefabFactory::CreateTile(driver.logic->playgroundMapping.IntToCoord(cellIndex),
                                      TileForm::Flat, kDustColor, &driver.GetSceneObject());
    if (particleTransform != nullptr) {
        particleTransform->SetLocalPosition(particleTransform->LocalPosition() +
                                            Vec3(0.0f, 0.0f, kDustZ));
        if (Renderer* renderer = particleTransform->GetRenderer()) {
            // The particle fades through its alpha, which an opaque material would not show; Step
            // switches the material back before giving the tile up.
            StandardShaderUtils::ChangeRenderMode(renderer->GetMaterial(),
                                                  StandardShaderUtils::BlendMode::Fade);
        }
    }
}

bool FallGameBehaviour::DustParticle::Step() {
    // Time is added first, so a new particle has already aged by one frame when first shown. With
    // frames of 0.04 seconds p is 0.4, 0.8 and then 1.2, and the third step ends it.
    elapsedTime += fallGameBehaviour->GetEngine().DeltaTime();
    const float p = elapsedTime / kDustSeconds;
    if (particleTransform == nullptr) {
        return false;  // the pool had no flat tile for it
    }
    Renderer* renderer = particleTransform->GetRenderer();
    if (p > 1.0f) {
        if (renderer != nullptr) {
            // The tile goes back for reuse, so its material must be opaque again before
            // UnuseInstance. The pointer is then cleared, so that this particle cannot touch a
            // tile that may serve elsewhere.
            StandardShaderUtils::ChangeRenderMode(renderer->GetMaterial(),
                                                  StandardShaderUtils::BlendMode::Opaque);
        }
        TilePrefabFactory::UnuseInstance(particleTransform);
        particleTransform = nullptr;
        return false;
    }
    const float s = 1.0f + kDustGrowth * p;
    particleTransform->SetLocalScale({s, s, s});
    if (renderer != nullptr) {
        // Alpha follows the remaining life from 1 down to 0, so the alpha in kDustColor holds only
        // until the first step.
        renderer->GetMaterial().SetColor("_Color",
                                         Rgba(kDustColor.r, kDustColor.g, kDustColor.b, 1.0f - p));
    }
    fallGameBehaviour->LogFloat(1.0f - p);
    return true;
}

}  // namespace tessfall
