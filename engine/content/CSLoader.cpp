/*
 * Turns scene files into live nodes and timelines. A file is read under the parser's size limit,
 * parsed into a description, and then either its node tree is built recursively or its timeline is
 * created. The node and timeline calls share no parsed result, so asking for both reads and parses
 * the file twice. A failure in reading or parsing ends in an empty object, so callers need no null
 * check.
 */
#include "engine/content/CSLoader.h"

#include "engine/action/ActionTimeline.h"
#include "engine/base/Log.h"
#include "engine/content/ContentReader.h"
#include "engine/content/SceneFileParser.h"
#include "engine/scene/Button.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

bool readSceneFile(const std::string& file, std::string& text) {
    return ContentReader::read(file, SceneFileParser::kMaxBytes, "scene file", text);
}

} // namespace

Node* CSLoader::buildNode(const SceneNodeDescription& d) {
    using Type = SceneNodeDescription::Type;
    // Every type needs a case that sets this, since the setters after the switch use it unchecked.
    Node* node = nullptr;
    switch (d.type) {
    case Type::Node:
        node = Node::create();
        break;
    case Type::Sprite:
        node = d.texture.empty() ? Sprite::create() : Sprite::create(d.texture);
        break;
    case Type::Button:
        node = Button::create(d.normal, d.pressed, d.disabled);
        break;
    case Type::Particle:
        node = ParticleSystemQuad::create(d.particle);
        break;
    }
    node->setName(d.name);
    node->setPosition(d.position);
    // Anchor and size are optional: when the description lacks one, the node keeps what its create
    // function gave it.
    if (d.anchor) node->setAnchorPoint(*d.anchor);
    if (d.size) node->setContentSize(*d.size);
    node->setScale(d.scale.x, d.scale.y);
    node->setRotation(d.rotation);
    node->setOpacity(uint8_t(d.opacity));
    node->setVisible(d.visible);
    node->setLocalZOrder(d.z);
    node->setTag(d.tag);
    // Each child is built with its whole subtree before it is attached, so the recursion goes as
    // deep as the description nests.
    for (const SceneNodeDescription& c : d.children)
        node->addChild(buildNode(c), c.z);
    return node;
}

Node* CSLoader::createNodeFromText(const std::string& text, const std::string& fileName) {
    auto desc = SceneFileParser::parse(text, fileName);
    if (!desc) {
        log("scene file %s gives no node", fileName.c_str());
        return Node::create();
    }
    return buildNode(desc->root);
}

ActionTimeline* CSLoader::createTimelineFromText(const std::string& text, const std::string& fileName) {
    // Parses the complete text, nodes included, though only the timeline is used.
    auto desc = SceneFileParser::parse(text, fileName);
    if (!desc) {
        log("scene file %s gives no timeline", fileName.c_str());
        return ActionTimeline::create(nullptr);
    }
    return ActionTimeline::create(desc->timeline);
}

Node* CSLoader::createNode(const std::string& file) {
    std::string text;
    if (!readSceneFile(file, text)) return Node::create(); // the reader logged why
    return createNodeFromText(text, file);
}

ActionTimeline* CSLoader::createTimeline(const std::string& file) {
    std::string text;
    if (!readSceneFile(file, text)) return ActionTimeline::create(nullptr);
    return createTimelineFromText(text, file);
}

} // namespace engine
