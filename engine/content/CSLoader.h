#pragma once
// Builds node trees and timelines from scene files (".csb", see
// tools/contentgen/FORMATS.md). A missing, truncated or malformed file is a
// logged error and gives an empty node and an empty timeline, never null, so
// that a scene built from it stays playable; each createTimeline call gives a
// new timeline.
#include <string>

namespace engine {

class ActionTimeline;
class Node;
struct SceneNodeDescription;

class CSLoader {
public:
    // The file's root node with its subtree; an empty node when the file
    // cannot be used.
    static Node* createNode(const std::string& file);
    // A new timeline of the file; empty when the file has none or cannot be
    // used. Run it with node->runAction(timeline).
    static ActionTimeline* createTimeline(const std::string& file);

    // The same from a file's text; `fileName` only names it in log lines.
    static Node* createNodeFromText(const std::string& text, const std::string& fileName);
    static ActionTimeline* createTimelineFromText(const std::string& text, const std::string& fileName);

    // One node (and its subtree) from its description.
    static Node* buildNode(const SceneNodeDescription& description);
};

} // namespace engine
