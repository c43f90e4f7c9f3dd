#include "engine/render/RenderQueue.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color4B RenderQueue::premultiply(const Color3B& color, std::uint8_t opacity) {
    const auto scale = [opacity](std::uint8_t channel) {
        return static_cast<std::uint8_t>((channel * opacity + 127) / 255);
    };
    return Color4B{scale(color.r), scale(color.g), scale(color.b), opacity};
}

Color4B RenderQueue::premultiply(const Color4F& color) {
    const auto byte = [](float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255.0f));
    };
    const float alpha = std::clamp(std::isfinite(color.a) ? color.a : 0.0f, 0.0f, 1.0f);
    return Color4B{byte(color.r * alpha), byte(color.g * alpha), byte(color.b * alpha), byte(alpha)};
}

void RenderQueue::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clipDepth_ = 0;
    quads_ = 0;
}

RenderCommand& RenderQueue::commandFor(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                                       std::size_t vertexCount) {
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        if (last.kind == RenderCommand::Kind::Draw && last.texture == texture && last.blend == blend &&
            last.shader == shader && last.vertexCount + vertexCount <= MAX_VERTICES_PER_COMMAND) {
            return last;
        }
    }
    RenderCommand command;
    command.kind = RenderCommand::Kind::Draw;
    command.texture = texture;
    command.blend = blend;
    command.shader = shader;
    command.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    command.firstIndex = static_cast<std::uint32_t>(indices_.size());
    commands_.push_back(command);
    return commands_.back();
}

void RenderQueue::addQuad(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                          const RenderVertex (&corners)[4]) {
    RenderCommand& command = commandFor(texture, blend, shader, 4);
    const auto base = static_cast<std::uint16_t>(command.vertexCount);
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const std::uint16_t quad[6] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                                   static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1),
                                   static_cast<std::uint16_t>(base + 3)};
    indices_.insert(indices_.end(), quad, quad + 6);
    command.vertexCount += 4;
    command.indexCount += 6;
    ++quads_;
}

void RenderQueue::addTriangles(Texture2D* texture, const BlendFunc& blend, ShaderKind shader,
                               const RenderVertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                               std::size_t indexCount) {
    if (vertices == nullptr || indices == nullptr || vertexCount == 0 || indexCount == 0) {
        return;
    }
    if (vertexCount > MAX_VERTICES_PER_COMMAND) {
        log("RenderQueue::addTriangles: %zu vertices in one shape, more than %u; the shape is not drawn",
            vertexCount, MAX_VERTICES_PER_COMMAND);
        return;
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            // It would reach another shape's vertices.
            log("RenderQueue::addTriangles: index %u of a %zu-vertex shape; the shape is not drawn",
                static_cast<unsigned>(indices[i]), vertexCount);
            return;
        }
    }
    RenderCommand& command = commandFor(texture, blend, shader, vertexCount);
    const std::uint32_t base = command.vertexCount;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (std::size_t i = 0; i < indexCount; ++i) {
        indices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
    command.vertexCount += static_cast<std::uint32_t>(vertexCount);
    command.indexCount += static_cast<std::uint32_t>(indexCount);
}

void RenderQueue::pushClip(const Rect& worldRect) {
    RenderCommand command;
    command.kind = RenderCommand::Kind::PushClip;
    command.clip = worldRect;
    commands_.push_back(command);
    ++clipDepth_;
}

void RenderQueue::popClip() {
    if (clipDepth_ == 0) {
        return;
    }
    RenderCommand command;
    command.kind = RenderCommand::Kind::PopClip;
    commands_.push_back(command);
    --clipDepth_;
}

}  // namespace engine
