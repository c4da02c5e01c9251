#pragma once

#include "core/Rgba.h"
#include "logic/LogSink.h"

#include <array>

namespace tessfall {

// Score, game level (0-based in level_0, shown 1-based) and falling speed of one game. A row
// here is one cell height of the well removed at once.
class FallGameScore {
  public:
    static constexpr float minHue = 0.4f;
    static constexpr float maxHue = 1.05f;

    explicit FallGameScore(LogSink log = {});

    int score = 0;
    int level_0 = 0;  // 0 … 11

    // Adds rows removed by the current landing; they are scored by the next OnNextTile.
    void OnElimanatedRows(int rowCount);
    // Scores one landing with the rows counted since the last one, at the game level before it.
    void OnNextTile();

    // Falling speed of the current game level, logic units per second.
    float GetSpeed() const;
    // Fraction 0..1 of the current game level done; -1 at the final game level.
    float GetLevelUpProgress() const { return levelUpProgress; }
    bool IsFinalLevel() const;
    int GetMaxLevel() const { return static_cast<int>(levelSpeeds.size()); }

    // Chooses the game level from a 1-based number, keeping the fraction done within a level.
    // The score is unchanged.
    void SetLevel_1(int newLevel);

    // Colour of a game level given 1-based (1 … 12).
    static Rgba GetColor(int level);

    float GetProgress() const { return progress; }
    int GetEliminatedRows() const { return eliminatedRows; }

    // The sink for the level traces; the owning game passes its own.
    LogSink log;

  private:
    void RecalculateLevelUpLevels();
    void RecalculateLevel();

    int eliminatedRows = 0;
    // Rows removed so far, each counted as 1.00001 so that reaching a threshold passes it,
    // plus the offset of a chosen starting level.
    float progress = 0.0f;
    float levelUpProgress = 0.0f;
    std::array<float, 11> levelUpDificulties{};
    std::array<float, 12> levelSpeeds{};    // before the factor 0.9
    std::array<float, 11> levelUpLevels{};  // running sum of levelUpDificulties
};

}  // namespace tessfall
