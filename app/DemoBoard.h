#pragma once

namespace demo {

// Until the game's own scene exists: a board of staggered pegs between two walls, with a few gold
// coins falling through it and starting again at the top. The coins are moved by a small behaviour,
// not by physics.
void BuildDemoBoard();

}  // namespace demo
