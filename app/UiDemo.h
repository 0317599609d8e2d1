#pragma once
#include "engine/core/Object.h"

namespace engine {
class Button;
class CanvasGroup;
class Canvas;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
}  // namespace engine

namespace demo {

// The parts of the sample panel that a caller may want to poke at.
struct UiDemo {
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* window = nullptr;
    engine::Text* title = nullptr;
    engine::Text* greeting = nullptr;  // the CJK label
    engine::Slider* slider = nullptr;
    engine::Text* sliderValue = nullptr;
    engine::InputField* input = nullptr;
    engine::ScrollRect* list = nullptr;
    engine::Button* openButton = nullptr;
    engine::RectTransform* popup = nullptr;  // the second panel, over the first once opened
    engine::CanvasGroup* popupGroup = nullptr;
    engine::Button* closeButton = nullptr;
};

// A window with a title, a Chinese greeting, a slider, an input field, a scroll list of 50 rows and
// a button that opens a second panel over it; with an event system. Built in the current scene.
UiDemo BuildUiDemo();

}  // namespace demo
