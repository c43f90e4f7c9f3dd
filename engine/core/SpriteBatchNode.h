#pragma once
// A parent for many sprites on one texture, so that a renderer can draw them
// in one pass. Only sprites on the batch node's texture may be children:
// anything else is refused with a log line. Children are ordered, re-ordered
// and removed as for any node. Builds no vertex data itself.

#include "engine/core/Node.h"

#include <cstddef>
#include <string>

namespace engine {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 29;

    // Through the texture cache; nullptr when the file is missing (the cache
    // logs and reports it). `capacity` is the number of children expected.
    static SpriteBatchNode* create(const std::string& filename, std::size_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, std::size_t capacity = DEFAULT_CAPACITY);

    [[nodiscard]] Texture2D* getTexture() const { return texture_; }
    [[nodiscard]] std::size_t getCapacity() const { return capacity_; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

protected:
    SpriteBatchNode(Texture2D* texture, std::size_t capacity);
    ~SpriteBatchNode() override;

private:
    [[nodiscard]] bool accepts(Node* child) const;

    Texture2D* texture_;
    std::size_t capacity_;
};

}  // namespace engine
