/*
 * Names the phases of game, level and ad events and the two directions in which a resource can
 * flow.
 */
#pragma once

namespace Framework::Managers::Analytics {

enum class GameEventType { Start = 0, Complete = 1 };
enum class LevelEventType { Start = 0, Fail = 1, Complete = 2 };
enum class AdsEventType { Start = 0, Fail = 1, Complete = 2 };
enum class ResourceEventType { Source = 0, Sink = 1 };

}  // namespace Framework::Managers::Analytics
