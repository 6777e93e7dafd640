#pragma once
// A sprite (or a plain colour without one) filling its rectangle; as a filled image it shows
// only a fraction, for gauges: `fillAmount` of the width from the left (or of the height from
// the bottom), or from the other side with `fillOrigin` 1.

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::shared_ptr<Sprite> sprite, glm::vec4 color = glm::vec4(1.0f))
        : sprite(std::move(sprite)) {
        this->color = color;
    }

    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;           // 0: left or bottom, 1: right or top
    float fillAmount = 1.0f;      // [0, 1]
    bool preserveAspect = false;  // fit the sprite inside the rectangle, centred

    void Draw(UiDrawContext& context) override;
};

}  // namespace engine
