// Chapter two: registers the scenes "scenes.novelP2.novelS16" .. "scenes.novelP2.novelS64".
#pragma once

namespace game {
void registerChapterTwo();
} // namespace game
