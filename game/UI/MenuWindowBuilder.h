#pragma once
#include "engine/Engine.h"

class Book_UIWindow;
class Ranking_UIWindow;
class Set_UIWindow;

// The manual, leaderboard and settings windows, each a centred panel over a dim that takes every
// press behind it, built hidden under `parent` for the 1080 x 1920 reference canvas. The close cross
// of each is wired to its close entry point; the main interface's entry buttons are the scene's.
namespace MenuWindowBuilder {

// The manual: three rune cells a line in a scrolling list.
Book_UIWindow* BuildBookWindow(engine::Transform* parent);
// The leaderboard: a header and one row per entry (rank, nickname, best) in a scrolling list.
Ranking_UIWindow* BuildRankingWindow(engine::Transform* parent);
// The settings: two volume sliders and the gift-code field with its claim button.
Set_UIWindow* BuildSetWindow(engine::Transform* parent);

}  // namespace MenuWindowBuilder
