/*
 * Builds a node that admits only sprites drawn from its own texture. Both factories end in
 * createWithTexture, which refuses a null texture before the constructor retains it. Each addChild
 * overload asks accepts first and passes the child on to Node only on a yes, so a refused child
 * leaves the tree unchanged.
 */
#include "engine/core/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, std::size_t capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (texture == nullptr) {
        return nullptr;  // the cache said why
    }
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, std::size_t capacity) {
    if (texture == nullptr) {
        log("SpriteBatchNode::createWithTexture: texture is null; no batch node");
        return nullptr;
    }
    // The new object starts with a reference held here. A failed init gives it up at once; success
    // hands it to autorelease, so a caller who wants to keep the node must retain it or add it to
    // a parent.
    auto* batch = new SpriteBatchNode(texture, capacity);
    if (!batch->init()) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatchNode::SpriteBatchNode(Texture2D* texture, std::size_t capacity)
    : texture_(texture), capacity_(capacity) {
    // Paired with the release in the destructor, so the texture outlives the node whatever the
    // cache does with it.
    texture_->retain();
}

SpriteBatchNode::~SpriteBatchNode() { texture_->release(); }

bool SpriteBatchNode::accepts(Node* child) const {
    if (child == nullptr) {
        return true;  // the node's own check logs it
    }
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite == nullptr) {
        log("SpriteBatchNode::addChild: only sprites can join a batch node on '%s'; child not added",
            texture_->getName().c_str());
        return false;
    }
    // Compares texture objects, not names: two textures loaded under one name still count as
    // different. A sprite without a texture is refused too, since texture_ is never null.
    if (sprite->getTexture() != texture_) {
        log("SpriteBatchNode::addChild: the sprite's texture '%s' is not the batch node's '%s'; child not "
            "added",
            sprite->getTexture() != nullptr ? sprite->getTexture()->getName().c_str() : "(none)",
            texture_->getName().c_str());
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child) {
    if (accepts(child)) {
        Node::addChild(child);
    }
}

void SpriteBatchNode::addChild(Node* child, int localZOrder) {
    if (accepts(child)) {
        Node::addChild(child, localZOrder);
    }
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (accepts(child)) {
        Node::addChild(child, localZOrder, tag);
    }
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (accepts(child)) {
        Node::addChild(child, localZOrder, name);
    }
}

}  // namespace engine
