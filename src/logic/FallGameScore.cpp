/*
 * Turns removed rows into score, game level and falling speed. Removed rows wait until the next
 * landing is scored, then join a running count, and comparing that count with cumulative
 * thresholds gives the level and the fraction done. Choosing a level works backwards: it sets the
 * count so that the same comparison arrives there.
 */
#include "logic/FallGameScore.h"

#include "core/HSBColor.h"

#include <algorithm>
#include <limits>
#include <string>

namespace tessfall {

FallGameScore::FallGameScore(LogSink log_) : log(std::move(log_)) {
    level_0 = 1;
    levelUpDificulties = {3, 5, 8, 12, 17, 22, 28, 35, 42, 50, 60};
    levelSpeeds[0] = 3.0f;
    for (std::size_t i = 1; i < levelSpeeds.size(); ++i) {
        levelSpeeds[i] = levelSpeeds[i - 1] * 1.3f;
    }
    RecalculateLevelUpLevels();
    RecalculateLevel();
}

void FallGameScore::RecalculateLevelUpLevels() {
    float sum = 0.0f;
    for (std::size_t i = 0; i < levelUpLevels.size(); ++i) {
        sum += levelUpDificulties[i];
        levelUpLevels[i] = sum;
    }
}

void FallGameScore::RecalculateLevel() {
    // Thresholds are 3, 8, 16 and so on, and the comparison is strict: progress 5.5 passes only
    // the 3, giving level 1 and a fraction of 1 - (8 - 5.5) / 5 = 0.5.
    int level = 0;
    while (level < static_cast<int>(levelUpLevels.size()) && progress > levelUpLevels[level]) {
        ++level;
    }
    level_0 = level;
    if (log) {
        std::string line;
        AppendInt(line, level_0);
        log(line);
    }
    if (level_0 >= static_cast<int>(levelSpeeds.size()) - 1) {
        levelUpProgress = -1.0f;
        return;
    }
    levelUpProgress = 1.0f - (levelUpLevels[level_0] - progress) / levelUpDificulties[level_0];
    if (log) {
        std::string line;
        AppendInt(line, level_0);
        line += "  ";
        AppendFloat(line, levelUpLevels[level_0]);
        line += "  ";
        AppendFloat(line, progress);
        line += "  ";
        AppendFloat(line, levelUpProgress);
        log(line);
    }
}

void FallGameScore::OnElimanatedRows(int rowCount) {
    eliminatedRows += rowCount;
}

void FallGameScore::OnNextTile() {
    // Read before the recalculation, so rows that raise the level still score at the old one: 2
    // rows at level 0 give 1 + 0 + (2 * 1 * 3 * 5) / 2 = 16.
    const int r = eliminatedRows;
    const int l = level_0;
    eliminatedRows = 0;
    progress += static_cast<float>(r) * 1.00001f;
    // The score stops at the largest int instead of wrapping into a negative one.
    const long long gained = 1 + l + (r * (l + 1) * (r + 1) * 5) / 2;
    score = static_cast<int>(std::min<long long>(score + gained, std::numeric_limits<int>::max()));
    RecalculateLevel();
}

float FallGameScore::GetSpeed() const {
    return levelSpeeds[level_0] * 0.9f;
}

bool FallGameScore::IsFinalLevel() const {
    return level_0 >= static_cast<int>(levelUpLevels.size());
}

void FallGameScore::SetLevel_1(int newLevel) {
    if (log) {
        std::string line = "Setlevel ";
        AppendInt(line, newLevel);
        log(line);
    }
    int l = newLevel - 1;
    if (l < 0) {
        l = 0;
    }
    level_0 = l;
    // The final level's -1 is a mark, not a fraction; used below, it would pull progress a whole
    // level down.
    if (levelUpProgress < 0.0f) {
        levelUpProgress = 0.0f;
    }
    const int levelCount = static_cast<int>(levelSpeeds.size());
    if (l <= 0) {
        progress = 0.0f;
        level_0 = 0;
    } else if (l + 1 < levelCount) {
        progress = levelUpLevels[l - 1];
    } else {
        level_0 = levelCount - 1;
        progress = levelUpLevels.back() + 1.0f;
    }
    if (level_0 + 1 < levelCount) {
        // The tiny addition gets past the strict comparison when the fraction is 0. Level 3 chosen
        // at half done gives 8 + 8 * 0.5, just over 12, which is level_0 2 at 0.5 again.
        progress += 0.00001f + levelUpDificulties[level_0] * levelUpProgress;
    }
    RecalculateLevel();
}

Rgba FallGameScore::GetColor(int level) {
    if (level == 12) {
        return {0.8862745f * 0.9f, 0.7254902f * 0.9f, 0.0f * 0.9f, 1.0f * 0.9f};
    }
    // Level 1 gets hue 0.3 and level 2 gets 0.465; level 11 reaches 1.05 and wraps to 0.05.
    const float a = level == 1 ? -0.1f : static_cast<float>(level - 1) * (maxHue - minHue) / 10.0f;
    float hue = minHue + a;
    if (hue > 1.0f) {
        hue -= 1.0f;
    }
    return HSBColor::ToColor(HSBColor(hue, 1.0f, 0.8f));
}

}  // namespace tessfall
