/*
 * Builds a compact, read-only tree from libyaml's event stream and answers queries on it through
 * Node handles, each a Tree pointer plus an index. Tree::parse appends each node to m_nodes and
 * each scalar's bytes to m_pool. When a container closes, parse appends its child indexes to
 * m_children as one contiguous run. Node methods read these three arrays, with a map's children
 * alternating key and value. When a key and sink are given, the sequence under that top-level key
 * is not kept: each finished item goes to the sink, then the arrays are cut back to where that
 * item began.
 */
#include "tools/yaml_tree.h"

#include <yaml.h>

#include <cstring>
#include <map>

namespace quizdesk::bank::yaml {

bool Node::IsNull() const
{
    if (!IsScalar())
        return false;
    const Tree::Entry &e = m_tree->m_nodes[std::size_t(m_index)];
    // Quoted, block or tagged scalars never count as null, so a quoted "null" stays text.
    if (!e.plain)
        return false;
    const std::string_view s(m_tree->m_pool.data() + e.offset, e.count);
    // An empty plain value such as `key:` with nothing after it has count 0 and is null.
    return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

bool Node::IsScalar() const { return m_index >= 0 && m_tree->m_nodes[std::size_t(m_index)].kind == Tree::Kind::Scalar; }
bool Node::IsMap() const { return m_index >= 0 && m_tree->m_nodes[std::size_t(m_index)].kind == Tree::Kind::Map; }
bool Node::IsSequence() const { return m_index >= 0 && m_tree->m_nodes[std::size_t(m_index)].kind == Tree::Kind::Sequence; }

std::string Node::Scalar() const
{
    if (!IsScalar())
        return {};
    const Tree::Entry &e = m_tree->m_nodes[std::size_t(m_index)];
    return m_tree->m_pool.substr(e.offset, e.count);
}

QString Node::text() const
{
    if (!IsScalar())
        return {};
    const Tree::Entry &e = m_tree->m_nodes[std::size_t(m_index)];
    return QString::fromUtf8(m_tree->m_pool.data() + e.offset, qsizetype(e.count));
}

std::size_t Node::size() const
{
    if (m_index < 0)
        return 0;
    // A map's count holds keys and values together, so a map with 3 pairs has count 6 and size 3.
    // A streamed sequence's count is the number of items delivered.
    const Tree::Entry &e = m_tree->m_nodes[std::size_t(m_index)];
    switch (e.kind) {
    case Tree::Kind::Sequence: return e.count;
    case Tree::Kind::Map: return e.count / 2;
    case Tree::Kind::Scalar: break;
    }
    return 0;
}

std::uint32_t Node::child(std::size_t i) const
{
    // There is no bounds or kind check here; callers must already know the node is a container and
    // that i is below its count.
    return m_tree->m_children[m_tree->m_nodes[std::size_t(m_index)].offset + i];
}

Node Node::operator[](std::size_t index) const
{
    // A streamed sequence reports its delivered count but has no kept children in m_children, so
    // indexing it yields an undefined node.
    if (!IsSequence() || index >= size() || m_tree->m_nodes[std::size_t(m_index)].streamed)
        return {};
    return {m_tree, std::int32_t(child(index))};
}

Node Node::operator[](const char *key) const
{
    if (!IsMap())
        return {};
    const std::size_t length = std::strlen(key);
    // This is a linear scan where the first match wins, so with duplicate keys the earliest value
    // is returned. Keys sit at child 2i and values at 2i+1.
    for (std::size_t i = 0; i < size(); ++i) {
        const Tree::Entry &k = m_tree->m_nodes[child(2 * i)];
        // Non-scalar keys are skipped. The length check comes first so memcmp never reads past the
        // stored key.
        if (k.kind == Tree::Kind::Scalar && k.count == length && std::memcmp(m_tree->m_pool.data() + k.offset, key, length) == 0)
            return {m_tree, std::int32_t(child(2 * i + 1))};
    }
    return {};
}

// The line comes from libyaml's start mark and counts from 0. An undefined node gives -1.
Mark Node::mark() const { return {m_index >= 0 ? m_tree->m_nodes[std::size_t(m_index)].line : -1}; }

Node Node::Iterator::operator*() const
{
    // For a map, `*it` yields only the value; the key is reached through `it->first`.
    if (m_container->IsMap())
        return {m_container->m_tree, std::int32_t(m_container->child(2 * m_at + 1))};
    return {m_container->m_tree, std::int32_t(m_container->child(m_at))};
}

const Pair *Node::Iterator::operator->()
{
    // m_pair is rebuilt on each call, so the returned pointer stays valid only until the next `->`
    // on the same iterator.
    m_pair = Pair{Node(m_container->m_tree, std::int32_t(m_container->child(2 * m_at))),
                  Node(m_container->m_tree, std::int32_t(m_container->child(2 * m_at + 1)))};
    return &m_pair;
}

namespace {

int readHandler(void *data, unsigned char *buffer, size_t size, size_t *read)
{
    const qint64 n = static_cast<QIODevice *>(data)->read(reinterpret_cast<char *>(buffer), qint64(size));
    // A device error returns 0, which makes libyaml fail the parse. A read of 0 bytes with a
    // return of 1 marks the end of input.
    if (n < 0)
        return 0;
    *read = std::size_t(n);
    return 1;
}

} // namespace

bool Tree::parse(QIODevice *input, SyntaxError *syntaxError, const char *streamed, const ItemSink &sink)
{
    // Resetting all state lets one Tree be parsed again; nodes from an earlier parse no longer
    // refer to valid data.
    m_pool.clear();
    m_nodes.clear();
    m_children.clear();
    m_root = -1;

    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // yaml_parser_delete runs on every return path, including the early returns inside the loop.
    const std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t *)> owner(&parser, yaml_parser_delete);
    yaml_parser_set_input(&parser, readHandler, input);

    struct Frame {
        std::int32_t node;
        std::vector<std::uint32_t> kids;
        bool streamed = false;
        std::uint32_t delivered = 0;
    };
    // Each open container collects its kids until its end event. Nested containers finish first,
    // so writing the kids then keeps each child run contiguous.
    std::vector<Frame> stack;
    // An alias reuses the anchored node's index, so one node can be the child of several parents.
    std::map<std::string, std::int32_t> anchors;

    // Marks where the item being streamed began, to drop it once handed over.
    struct Start {
        std::size_t nodes, pool, children;
    } itemStart{};

    // A node is complete: it joins its parent, or is handed over when its parent is streamed.
    auto complete = [&](std::int32_t index) -> bool {
        if (stack.empty()) {
            m_root = index;
            return true;
        }
        Frame &parent = stack.back();
        if (!parent.streamed) {
            parent.kids.push_back(std::uint32_t(index));
            return true;
        }
        // After the sink returns, everything appended since beginItem is dropped. Memory for a
        // streamed sequence therefore stays within one item, and the Node passed to the sink is
        // invalid afterwards.
        ++parent.delivered;
        const bool more = sink(Node(this, index));
        m_nodes.resize(itemStart.nodes);
        m_pool.resize(itemStart.pool);
        m_children.resize(itemStart.children);
        for (auto it = anchors.begin(); it != anchors.end();)
            it = it->second >= std::int32_t(itemStart.nodes) ? anchors.erase(it) : std::next(it);
        return more;
    };
    auto beginItem = [&]() {
        // Only a node starting directly under the streamed frame records a start. Nodes nested
        // inside an item have a non-streamed parent and leave itemStart alone.
        if (!stack.empty() && stack.back().streamed)
            itemStart = {m_nodes.size(), m_pool.size(), m_children.size()};
    };
    auto add = [&](Kind kind, const yaml_event_t &event) {
        m_nodes.push_back({kind, false, false, std::int32_t(event.start_mark.line), 0, 0});
        return std::int32_t(m_nodes.size() - 1);
    };
    auto remember = [&](const yaml_char_t *anchor, std::int32_t index) {
        if (anchor)
            anchors[reinterpret_cast<const char *>(anchor)] = index;
    };

    bool documentSeen = false;
    for (;;) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) {
            if (syntaxError) {
                // The problem mark is preferred when libyaml names a problem; otherwise the
                // context mark is used.
                const yaml_mark_t &mark = parser.problem ? parser.problem_mark : parser.context_mark;
                *syntaxError = {int(mark.line) + 1, int(mark.column) + 1,
                                QString::fromUtf8(parser.problem ? parser.problem : "not YAML")
                                    + (parser.context ? QStringLiteral(" ") + QString::fromUtf8(parser.context) : QString())};
            }
            return false;
        }
        const std::unique_ptr<yaml_event_t, void (*)(yaml_event_t *)> eventOwner(&event, yaml_event_delete);
        bool more = true;
        switch (event.type) {
        case YAML_DOCUMENT_START_EVENT:
            if (documentSeen)
                return true;   // only the first document counts
            documentSeen = true;
            break;
        case YAML_DOCUMENT_END_EVENT:
        case YAML_STREAM_END_EVENT:
            return true;
        case YAML_SCALAR_EVENT: {
            beginItem();
            const std::int32_t index = add(Kind::Scalar, event);
            Entry &e = m_nodes.back();
            // A plain scalar with a tag such as `!!str null` is not treated as plain, so IsNull
            // rejects it.
            e.plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE && !event.data.scalar.tag;
            e.offset = std::uint32_t(m_pool.size());
            e.count = std::uint32_t(event.data.scalar.length);
            m_pool.append(reinterpret_cast<const char *>(event.data.scalar.value), event.data.scalar.length);
            remember(event.data.scalar.anchor, index);
            more = complete(index);
            break;
        }
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
            beginItem();
            const bool sequence = event.type == YAML_SEQUENCE_START_EVENT;
            const std::int32_t index = add(sequence ? Kind::Sequence : Kind::Map, event);
            remember(sequence ? event.data.sequence_start.anchor : event.data.mapping_start.anchor, index);
            Frame frame{index, {}};
            // The value of `streamed` in the top-level map.
            if (sequence && streamed && sink && stack.size() == 1 && m_nodes[std::size_t(stack[0].node)].kind == Kind::Map
                && stack[0].kids.size() % 2 == 1) {
                const Entry &key = m_nodes[stack[0].kids.back()];
                frame.streamed = key.kind == Kind::Scalar && m_pool.compare(key.offset, key.count, streamed) == 0;
            }
            stack.push_back(std::move(frame));
            break;
        }
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT: {
            Frame frame = std::move(stack.back());
            stack.pop_back();
            Entry &e = m_nodes[std::size_t(frame.node)];
            // The offset is taken now, after every nested container has written its run.
            e.offset = std::uint32_t(m_children.size());
            e.count = frame.streamed ? frame.delivered : std::uint32_t(frame.kids.size());
            e.streamed = frame.streamed;
            if (!frame.streamed)
                m_children.insert(m_children.end(), frame.kids.begin(), frame.kids.end());
            more = complete(frame.node);
            break;
        }
        case YAML_ALIAS_EVENT: {
            beginItem();
            const auto found = anchors.find(reinterpret_cast<const char *>(event.data.alias.anchor));
            if (found == anchors.end()) {
                if (syntaxError)
                    *syntaxError = {int(event.start_mark.line) + 1, int(event.start_mark.column) + 1,
                                    QStringLiteral("alias to an unknown anchor")};
                return false;
            }
            // An alias adds no node; the existing index is completed into the current parent or
            // sink.
            more = complete(found->second);
            break;
        }
        default:
            break;
        }
        if (!more) {
            if (syntaxError)
                *syntaxError = {};
            return false;
        }
    }
}

} // namespace quizdesk::bank::yaml
